#!/usr/bin/env bash
# The web page in a real browser: builds the WebAssembly module if it is
# missing, builds the page with Vite and runs its tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
# chromium: the browser the tests drive; fonts-liberation: its text in the screenshots.
ensure_packages chromium fonts-liberation

# The module the page loads (js/levorant.wasm, which the wasm build copies
# there), built where it is missing and brought up to date.
ensure_packages cmake clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 libfast-float-dev
ensure_built wasm

# playwright-core drives the installed browser: it must never fetch one.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
cd web
npm ci --no-audit --no-fund
npm run build
npm test
