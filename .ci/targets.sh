#!/usr/bin/env bash
# Cross targets: the Windows DLL (mingw-w64) with its tests under wine, and
# ARM soft-float (arm-linux-gnueabi) with its tests under qemu-arm. Installs
# the cross toolchains and emulators that a fresh Debian 12 machine lacks.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
# Runs a command, and once more after a pause if it fails (a failed download).
retry() { "$@" || { echo "retrying: $*" >&2; sleep 5; "$@"; }; }

packages=(g++-mingw-w64-x86-64 wine64 wine g++-arm-linux-gnueabi qemu-user)
missing=()
for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if ((${#missing[@]})); then
  retry apt-get update
  retry apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The wine server of the tests' prefix stops with this script, whatever happens.
wineprefix="$PWD/out/windows/wine-prefix"
stop_wine() {
  local server
  for server in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
    if [[ -x $server ]]; then
      [[ -d $wineprefix ]] && WINEPREFIX="$wineprefix" "$server" -k 2>/dev/null || true
      return
    fi
  done
}
trap stop_wine EXIT

# Both targets run even if the first fails; the script fails if either does.
status=0
run_target() {
  local preset=$1 title=$2
  SECONDS=0
  echo "== ${preset}: ${title}"
  cmake --workflow --preset "$preset" --fresh || { echo "== ${preset}: FAILED" >&2; status=1; }
  echo "== ${preset}: ${SECONDS} s"
}
run_target windows "Levorant.dll, tests under wine"
run_target armel "libLevorant.so for ARM soft-float, tests under qemu-arm"
exit "$status"
