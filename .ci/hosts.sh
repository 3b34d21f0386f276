#!/usr/bin/env bash
# The hosts in other languages against the native library: the C# host under
# Mono and the Python module, plus the install test, which imports the
# installed module. The default build is configured again so that it finds
# what this script installs; each test must exist, so none is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
ensure_packages cmake g++ libgtest-dev googletest pkgconf mono-devel python3

cmake --preset default
cmake --build --preset default
for test in dotnet_cases_test python_module_test install_test; do
  ctest --preset default -R "^${test}\$" --no-tests=error --output-on-failure -V
done
