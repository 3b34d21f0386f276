#!/usr/bin/env bash
# Static analysis: the checks of .clang-tidy, with Debian's clang-tidy 14, on
# every C and C++ source that ships, each compiled as its build compiles it:
#  - the native clang build's compile_commands.json (configured only: nothing
#    is compiled): src/, formats/, cli/, sqlite/ and python/extension/;
#  - postgres/src/, which PGXS builds (postgres_compile_commands.py);
#  - r/src/, which R builds, with the library's sources that its
#    library_*.cpp files compile (r_compile_commands.py);
#  - the WebAssembly module's src/platform/wasm/ from a configured wasm32-wasi
#    build, and the Windows DLLs' src/platform/win32/ with the sources whose
#    code differs on Windows from configured MinGW-w64 builds, x86_64 and
#    i686 (cross_compile_commands.py).
# tidy_coverage.py then fails the check if a C or C++ file of git ls-files,
# outside the tests, benchmarks and fuzz targets, is in none of these, or
# if one with code for one target only is read by no command for it.
# Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
# postgresql-server-dev-15 and python3: the PostgreSQL extension's sources,
# which PGXS builds, enter the compile commands with the flags of its build.
# python3-dev: the Python package's extension module, which CMake configures
# only where it finds the headers. r-base-dev: R's headers and Makeconf.
# wasi-libc, libc++-14-dev-wasm32 and the MinGW-w64 compilers: the headers
# of the WebAssembly and Windows builds.
ensure_packages cmake clang clang-tidy-14 libfast-float-dev libsqlite3-dev postgresql-server-dev-15 python3 \
  python3-dev r-base-dev wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 g++-mingw-w64-x86-64-posix \
  g++-mingw-w64-i686-posix

build=out/tidy
SECONDS=0
configure() {
  cmake -S . -B "$1" --fresh -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DLEVORANT_BUILD_TESTS=OFF -DLEVORANT_INSTALL=OFF "${@:2}" >/dev/null
}
configure "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# The wasm build copies its module into the package it names: here one of
# its own, not js/.
configure "$build-wasm" --toolchain cmake/toolchains/wasm32-wasi.cmake -DLEVORANT_BUILD_CLI=OFF \
  -DLEVORANT_JS_PACKAGE_DIR="$PWD/$build-wasm/js"
configure "$build-windows" --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake
configure "$build-windows32" --toolchain cmake/toolchains/i686-w64-mingw32.cmake
/usr/bin/python3 .ci/postgres_compile_commands.py "$build" /usr/lib/postgresql/15/bin/pg_config
/usr/bin/python3 .ci/r_compile_commands.py "$build"
/usr/bin/python3 .ci/cross_compile_commands.py "$build" "$build-wasm" src/platform/wasm/
for windows in "$build-windows" "$build-windows32"; do
  /usr/bin/python3 .ci/cross_compile_commands.py "$build" "$windows" src/platform/win32/ \
    src/calculator/tax_calculator.cpp cli/streams/standard_streams.cpp
done
/usr/bin/python3 .ci/tidy_coverage.py "$build"
# The coverage check must see a gap: without the Windows DLL's entry it
# fails and names that file.
mkdir -p "$build/gap"
/usr/bin/python3 -c 'import json, sys
commands = json.load(open(sys.argv[1]))
json.dump([c for c in commands if not c["file"].endswith("/dll_main.cpp")], open(sys.argv[2], "w"))' \
  "$build/compile_commands.json" "$build/gap/compile_commands.json"
if gap=$(/usr/bin/python3 .ci/tidy_coverage.py "$build/gap" 2>&1) || [[ $gap != *src/platform/win32/dll_main.cpp* ]]; then
  echo "tidy: tidy_coverage.py does not report a source left out of the compile commands:" >&2
  echo "$gap" >&2
  exit 1
fi
echo "== tidy: $(clang-tidy-14 --version | grep -o 'version [0-9.]*'), every shipped source: native, PGXS, R, wasm32-wasi and MinGW-w64 commands"
run-clang-tidy-14 -quiet -p "$build" >"$build/tidy.log" 2>&1 || {
  grep -v ' warnings generated\.$' "$build/tidy.log" >&2
  echo "tidy: the findings above fail the check (fix them, or NOLINT one with its reason)" >&2
  exit 1
}
echo "== tidy: clean, ${SECONDS} s"
