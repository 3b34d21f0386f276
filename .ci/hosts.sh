#!/usr/bin/env bash
# The hosts in other languages against the native library: the C# host under
# Mono and the Python package (its extension module as the build makes it),
# plus the install test, which imports the installed package. The default
# build is configured again so that it finds what this script installs; each
# test must exist, so none is skipped. Then the Python package as a user
# installs it from the checkout, with pip and Debian's build tools, into a
# virtual environment that sees Debian's NumPy, pandas and Dask, and its
# tests once more against that.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
# python3-dev, -setuptools, -wheel, -pip, -venv: the extension module, built
# by CMake and by pip; NumPy, pandas and Dask for the tests of the columns;
# mypy for the test of the type hints.
ensure_packages cmake g++ libgtest-dev googletest pkgconf mono-devel python3 libfast-float-dev \
  python3-dev python3-setuptools python3-wheel python3-pip python3-venv \
  python3-numpy python3-pandas python3-dask python3-distributed mypy

cmake --preset default
cmake --build --preset default
for test in dotnet_cases_test python_module_test install_test; do
  ctest --preset default -R "^${test}\$" --no-tests=error --output-on-failure -V
done

echo "== hosts: pip install --no-build-isolation --no-index ./python, then the package's tests"
venv=out/python-venv
rm -rf "$venv" python/build  # setuptools would reuse objects older than a changed header
/usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --no-build-isolation --no-index --disable-pip-version-check -q ./python
# The package carries the licence and the notices of the code it includes.
"$venv/bin/python" - <<'EOF'
import importlib.metadata
names = {path.name for path in importlib.metadata.files("levorant") if path.parent.name.endswith(".dist-info")}
missing = {"LICENSE", "THIRD_PARTY_NOTICES.txt"} - names
assert not missing, f"the installed package lacks {sorted(missing)}"
print("installed with", ", ".join(sorted(names & {"LICENSE", "THIRD_PARTY_NOTICES.txt"})))
EOF
# From another folder, so that the installed package is the one imported.
(cd "$venv" && env -u PYTHONPATH "$PWD/bin/python" -c 'import levorant; print("installed:", levorant._levorant.__file__)' &&
  env -u PYTHONPATH LEVORANT_HOST="$PWD/../default/levorant" "$PWD/bin/python" -m unittest discover -s ../../python/tests)
