#!/bin/sh
# Runs the command-line host, building the library and the host first where
# needed, from any folder:
#   ./levorant.sh FILING-TYPE [INCOME...]      (no income: one a line on stdin)
# Builds the "host" preset (Release, no tests) into out/host beside this
# script. The build is quiet: its output shows only when it fails, so a
# working call prints the host's output and nothing else, and ends with the
# host's exit status. Needs CMake 3.25 or later, C and C++ compilers and the
# fast_float header; where one is missing it names the Debian package.
set -e
# cd prints the folder it went to when CDPATH found it.
unset CDPATH

here=$(cd -- "$(dirname -- "$0")" && pwd)
build="$here/out/host"

fail() {
  echo "levorant.sh: $*" >&2
  exit 1
}

command -v cmake >/dev/null 2>&1 || fail "cmake not found: install CMake 3.25 or later (Debian: apt-get install cmake)"
# The presets need CMake 3.25: "cmake version 3.25.1" on the first line.
cmake_version=$(cmake --version </dev/null)
cmake_version=${cmake_version%%
*}
cmake_version=${cmake_version##* }
case $cmake_version in
  [0-2].* | 3.[0-9] | 3.[0-9].* | 3.1[0-9] | 3.1[0-9].* | 3.2[0-4] | 3.2[0-4].*)
    fail "CMake $cmake_version is too old: 3.25 or later is needed (Debian 12: apt-get install cmake)" ;;
esac

# A compiler as CMake looks for one: the one CC or CXX names, else the usual names.
find_compiler() { # VARIABLE-VALUE NAME...
  if [ -n "$1" ]; then
    command -v "${1%% *}" >/dev/null 2>&1
    return
  fi
  shift
  for name in "$@"; do
    command -v "$name" >/dev/null 2>&1 && return 0
  done
  return 1
}

# The build system is there once a configure step has finished.
configured() {
  [ -f "$build/CMakeCache.txt" ] && { [ -f "$build/Makefile" ] || [ -f "$build/build.ninja" ]; }
}

# Output of a build step, shown only if the step fails. Nothing reads the
# caller's standard input: it is the host's.
quietly() {
  if ! output=$(cd -- "$here" && "$@" 2>&1 </dev/null); then
    printf '%s\n' "$output" >&2
    fail "the build failed (the output above says why)"
  fi
}

if ! configured; then
  find_compiler "${CC-}" cc gcc clang ||
    fail "no C compiler found${CC:+ (CC=$CC)}: the build needs C and C++17 compilers (Debian: apt-get install g++)"
  find_compiler "${CXX-}" c++ g++ clang++ ||
    fail "no C++17 compiler found${CXX:+ (CXX=$CXX)}: install one (Debian: apt-get install g++)"
fi

# One build at a time: calls started together on a fresh copy would each
# configure out/host afresh under the others. The lock is released before the
# host runs, so only the build steps wait for each other. flock(1)
# (util-linux) locks out/host.lock; where there is none, the lock is the
# folder out/host.building, made by mkdir (which is atomic) and holding its
# owner's process number.
mkdir -p "$here/out"
if command -v flock >/dev/null 2>&1; then
  exec 9>"$here/out/host.lock"
  flock 9
  release_lock() { exec 9>&-; }
else
  lock_folder="$here/out/host.building"
  until mkdir "$lock_folder" 2>/dev/null; do
    # No number yet: its owner has just made the folder.
    owner=$(cat "$lock_folder/pid" 2>/dev/null) || owner=
    if [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; then
      fail "$lock_folder is left by a build that was stopped (process $owner is gone): remove it and run again"
    fi
    sleep 1
  done
  trap 'rm -rf "$lock_folder"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  echo $$ >"$lock_folder/pid"
  release_lock() {
    rm -rf "$lock_folder"
    trap - EXIT HUP INT TERM
  }
fi

# Checked under the lock: the first of the calls configures, the others find
# its build.
if ! configured; then
  echo "levorant.sh: building the library and the host into $build (the first time only)" >&2
  # --fresh: a configure step that failed (a missing fast_float, say) leaves
  # nothing behind that the next one would trust.
  quietly cmake --preset host --fresh
fi
quietly cmake --build --preset host
release_lock

exec "$build/levorant" "$@"
