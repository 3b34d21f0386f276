#!/usr/bin/env bash
# The web page in a real browser: builds the WebAssembly module if it is
# missing, builds the page with Vite and runs its tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/packages.sh
# chromium: the browser the tests drive; fonts-liberation: its text in the screenshots.
ensure_packages chromium fonts-liberation

# The module the page loads, brought up to date (the JavaScript step before
# this one has normally built it already).
ensure_packages cmake clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 libfast-float-dev
if [[ -f out/wasm/CMakeCache.txt && -f js/levorant.wasm ]]; then
  cmake --build --preset wasm
else
  echo "== building the WebAssembly module"
  cmake --workflow --preset wasm
fi

# playwright-core drives the installed browser: it must never fetch one.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
cd web
npm ci --no-audit --no-fund
npm run build
npm test
