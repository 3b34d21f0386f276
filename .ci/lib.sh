# Sourced by the CI scripts and by scripts/release.sh: the helpers they
# share. Paths are relative to the top of the sources, where every script
# changes to first.
#
#   ensure_packages NAME...  installs the Debian packages that the machine lacks
#   ensure_i386              adds the i386 architecture (for wine32:i386) if it is missing
#   stop_wine PREFIX...      stops the wine servers of those wine prefixes
#   run_workflow PRESET [OPTION...]
#                            cmake --workflow --preset PRESET, and the stamp
#                            that its tests passed once they have
#   ensure_built PRESET      configures out/PRESET where it is missing, then builds it
#   ensure_tested PRESET     runs out/PRESET's tests unless they passed on this very build
#   target_run PRESET PROGRAM [ARG...]
#                            runs a program of out/PRESET as its tests do: under
#                            the emulator that the preset's toolchain file names

# Runs a command, and once more after a pause if it fails.
retry() { "$@" || { echo "retrying: $*" >&2; sleep 5; "$@"; }; }

# One line says what is installed; apt's output is shown only when it fails.
ensure_packages() {
  local missing=() p log
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  printf 'installing with apt: %s ...' "${missing[*]}"
  log=$(mktemp)
  export DEBIAN_FRONTEND=noninteractive
  if ! {
    retry apt-get update -o DPkg::Lock::Timeout=900 &&
      retry apt-get install -y -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
  } >"$log" 2>&1; then
    printf ' FAILED; apt said:\n'
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  printf ' done (%d packages set up, with what they need)\n' "$(grep -c '^Setting up ' "$log")"
  rm -f "$log"
}

# wine32 (the 32-bit wine loader) is an i386 package: the architecture is
# added once; ensure_packages updates the package lists when it installs.
ensure_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
}

# Debian's wine servers are off PATH; one of them stops a server of either
# kind of prefix.
stop_wine() {
  local server prefix
  for server in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
    [[ -x $server ]] || continue
    for prefix in "$@"; do
      if [[ -d $prefix ]]; then WINEPREFIX=$prefix "$server" -k 2>/dev/null || true; fi
    done
    return 0
  done
}

# The stamp says that the tests passed on the build as it is: it is removed
# before they run and written only after they pass, and any file that the
# build writes afterwards (outside CMake's own records, the test logs and the
# wine prefix) makes it stale. The functions return the first failure
# themselves: a caller's set -e does not reach into a function called with ||.
tests_stamp() { echo "out/$1/tests-passed.stamp"; }

run_workflow() {
  local preset=$1 stamp
  shift
  stamp=$(tests_stamp "$preset")
  rm -f "$stamp"
  cmake --workflow --preset "$preset" "$@" || return
  touch "$stamp"
}

ensure_built() {
  local preset=$1
  if [[ ! -f out/$preset/CMakeCache.txt ]]; then cmake --preset "$preset" || return; fi
  cmake --build --preset "$preset"
}

tests_passed() {
  local dir=out/$1 stamp
  stamp=$(tests_stamp "$1")
  [[ -f $stamp ]] || return 1
  [[ -z $(find "$dir" -type f -newer "$stamp" ! -path "$dir/CMakeFiles/*" ! -path "$dir/Testing/*" \
    ! -path "$dir/wine-prefix/*" ! -name CMakeCache.txt ! -name install_manifest.txt -print -quit) ]]
}

ensure_tested() {
  local preset=$1 stamp
  stamp=$(tests_stamp "$preset")
  if tests_passed "$preset"; then
    echo "   out/$preset: its tests passed on this build"
    return 0
  fi
  rm -f "$stamp"
  ctest --preset "$preset" || return
  touch "$stamp"
}

# target-run is written by the configure (cmake/target_runner.cmake).
target_run() {
  local preset=$1
  shift
  "out/$preset/target-run" "$@"
}
