#!/usr/bin/env bash
# The whole test suite under valgrind memcheck: any memory error or any
# definite or indirect leak fails the run. Every test program runs under
# valgrind (the test driver's emulator hook, which the command-line host
# tests also pass on to each host run). Build directory: out/memcheck.
set -euo pipefail
cd "$(dirname "$0")/.."

build=out/memcheck
valgrind_command="valgrind;-q;--error-exitcode=1;--leak-check=full"
valgrind_command+=";--errors-for-leak-kinds=definite,indirect;--show-leak-kinds=definite,indirect"
valgrind_command+=";--track-origins=yes;--num-callers=30"
# Valgrind runs one thread at a time; its fair lock hands the turn to every
# waiting thread in order, so a thread that waits for others by yielding
# cannot keep taking the turn back (the default lock lets it).
valgrind_command+=";--fair-sched=yes"
# A test that replaces the allocator itself keeps its own functions (they
# forward to the C library's, which valgrind does replace).
valgrind_command+=";--soname-synonyms=somalloc=nouserintercepts"

# Left out by label (tests/CMakeLists.txt says why for each).
excluded='^(builds-itself|other-runtime|source-check|no-memcheck)$'

cmake -S . -B "$build" --fresh -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEVORANT_BUILD_TESTS=ON -DLEVORANT_WARNINGS_AS_ERRORS=ON \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$valgrind_command"
cmake --build "$build" -j4

# Make sure the hook took: every test that runs runs under valgrind, apart
# from those that only run cmake scripts over build outputs (the exports
# check).
mapfile -t included < <(ctest --test-dir "$build" -N -LE "$excluded" | sed -n 's/^ *Test *#[0-9]*: //p')
unwrapped=$(for name in "${included[@]}"; do
  grep -rh --include=CTestTestfile.cmake -F "add_test([=[$name]=]" "$build" |
    grep -v valgrind | grep -v -- '"-P"' || true
done)
if [[ -n $unwrapped ]]; then
  echo "memcheck: tests that would run without valgrind:" >&2
  echo "$unwrapped" >&2
  exit 1
fi

ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 600 -j4 -LE "$excluded"
