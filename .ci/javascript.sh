#!/usr/bin/env bash
# JavaScript: the WebAssembly module (wasm preset: clang's wasm32-wasi
# target) and the npm package levorant in js/, whose tests the preset's
# test step runs under Node: the module's imports and exports, every row of
# the shared table of cases (sentences and estimate()), the argument rules, 10-million-character texts,
# memory over a million calls, worker threads, and the packed tarball
# installed offline into a fresh project. Then a short run of the package's
# benchmark, which prints its figures. Installs what a fresh Debian 12
# machine lacks; Node (18 or later) and npm come with the machine.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
ensure_packages cmake clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 \
  libclang-rt-14-dev-wasm32 libfast-float-dev

node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if ((node_major < 18)); then
  echo "javascript: Node 18 or later is needed (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi
echo "== Node $(node --version), npm $(npm --version)"

SECONDS=0
run_workflow wasm --fresh
echo "== wasm: levorant.wasm $(stat -c %s out/wasm/levorant.wasm) bytes, built and tested in ${SECONDS} s"

echo "== benchmark: the package beside the straightforward JavaScript"
(cd js && node bench/tax-calculator.bench.mjs 0.5)
