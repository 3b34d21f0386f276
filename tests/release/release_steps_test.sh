#!/usr/bin/env bash
# The release's failure path and its reuse of builds, without a release:
#   - a step that fails inside its function is named once on standard
#     error, and the script stops with a non-zero status (a cmake that fails
#     makes the first step, which reads the version, fail);
#   - the stamp of .ci/lib.sh that says a build's tests passed is written only
#     when they pass, and any later output of the build makes it stale.
#
#   bash release_steps_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

# Stubs of cmake and ctest: each records its arguments and exits with the
# status in $work/<name>.status (0 when there is none).
for tool in cmake ctest; do
  cat >"$work/bin/$tool" <<STUB
#!/bin/sh
echo "$tool \$*" >>"$work/calls.txt"
exit \$(cat "$work/$tool.status" 2>/dev/null || echo 0)
STUB
  chmod +x "$work/bin/$tool"
done

# The release stops in its first step, names it, and names no other.
if dpkg-query -W git cmake >/dev/null 2>&1; then
  echo 3 >"$work/cmake.status"
  status=0
  PATH="$work/bin:$PATH" bash "$source_dir/scripts/release.sh" >"$work/release.out" 2>"$work/release.err" ||
    status=$?
  check "the release fails when a step fails (status $status)" test "$status" -ne 0
  check "the failed step is named once, and nothing else failed" \
    test "$(grep -c '^release: FAILED' "$work/release.err")" -eq 1
  check "the failed step is the one that failed" \
    grep -qx 'release: FAILED while: checking the versions (see the output above)' "$work/release.err"
  check "no later step ran" bash -c "! grep -q 'installing' '$work/release.out'"
  rm -f "$work/cmake.status"
else
  echo "skipped: the release's failure path (git or cmake is not a Debian package here)"
fi

# The stamp, in a sources folder of its own.
tree=$work/tree
mkdir -p "$tree/out/p/Testing" "$tree/.ci"
cp "$source_dir/.ci/lib.sh" "$tree/.ci/"
(
  cd "$tree"
  PATH="$work/bin:$PATH"
  source .ci/lib.sh
  stamp=$(tests_stamp p)
  # Files written after the stamp: the stamp is dated back instead of them
  # forward, so a new stamp is newer than they are.
  backdate_stamp() { touch -d "@$(($(date +%s) - 10))" "$stamp"; }
  written() { mkdir -p "$(dirname "$1")" && touch "$1"; }

  echo 1 >"$work/cmake.status"
  check "a failed workflow fails" bash -c "! (source .ci/lib.sh; run_workflow p)"
  check "and leaves no stamp" test ! -e "$stamp"
  rm "$work/cmake.status"
  run_workflow p --fresh
  check "a workflow that passes leaves the stamp" tests_passed p

  backdate_stamp
  written out/p/Testing/Temporary/LastTest.log
  written out/p/CMakeCache.txt
  written out/p/wine-prefix/system.reg
  check "test logs, a new configure and wine keep it" tests_passed p
  written out/p/levorant
  check "a newer output of the build makes it stale" bash -c "! (source .ci/lib.sh; tests_passed p)"

  : >"$work/calls.txt"
  echo 8 >"$work/ctest.status"
  check "ensure_tested runs the tests of a stale build and fails with them" \
    bash -c "! (source .ci/lib.sh; ensure_tested p)"
  check "and leaves no stamp" test ! -e "$stamp"
  rm "$work/ctest.status"
  ensure_tested p
  check "ensure_tested stamps the build when its tests pass" tests_passed p
  : >"$work/calls.txt"
  ensure_tested p
  check "and does not run them again on the same build" test ! -s "$work/calls.txt"
  exit "$failures"
) || failures=$((failures + $?))

if ((failures)); then
  echo "$failures checks failed" >&2
  exit 1
fi
