#!/usr/bin/env bash
# Static analysis: the checks of .clang-tidy on every source of src/,
# formats/, cli/, sqlite/, postgres/src/ and python/extension/, with Debian's
# clang-tidy 14, from
# the compile_commands.json of a configured native clang build (configured
# only: nothing is compiled), to which postgres_compile_commands.py adds the
# PostgreSQL extension's sources.
# Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
# postgresql-server-dev-15 and python3: the PostgreSQL extension's sources,
# which PGXS builds, enter the compile commands with the flags of its build.
# python3-dev: the Python package's extension module, which CMake configures
# only where it finds the headers.
ensure_packages cmake clang clang-tidy-14 libfast-float-dev libsqlite3-dev postgresql-server-dev-15 python3 \
  python3-dev

build=out/tidy
SECONDS=0
cmake -S . -B "$build" --fresh -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLEVORANT_BUILD_TESTS=OFF >/dev/null
/usr/bin/python3 .ci/postgres_compile_commands.py "$build" /usr/lib/postgresql/15/bin/pg_config
echo "== tidy: $(clang-tidy-14 --version | grep -o 'version [0-9.]*'), src/, formats/, cli/, sqlite/, postgres/src/ and python/extension/"
run-clang-tidy-14 -quiet -p "$build" "$PWD/(src|formats|cli|sqlite|postgres/src|python/extension)/" >"$build/tidy.log" 2>&1 || {
  grep -v ' warnings generated\.$' "$build/tidy.log" >&2
  echo "tidy: the findings above fail the check (fix them, or NOLINT one with its reason)" >&2
  exit 1
}
echo "== tidy: clean, ${SECONDS} s"
