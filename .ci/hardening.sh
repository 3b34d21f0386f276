#!/usr/bin/env bash
# Hardening checks: the whole test suite under AddressSanitizer with
# UndefinedBehaviorSanitizer and under ThreadSanitizer, the suite under
# valgrind memcheck, the libFuzzer target for about a minute on a copy of
# its seed corpus, and the three table targets (CSV, TSV and JSON Lines in)
# side by side for 40 s more, each on a copy of its own. Any finding fails.
# Build directories: out/asan, out/tsan, out/memcheck, out/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${LEVORANT_FUZZ_SECONDS:-60}
table_fuzz_seconds=${LEVORANT_TABLE_FUZZ_SECONDS:-40}

source .ci/lib.sh
# clang and its runtimes for libFuzzer; gcc's sanitizer runtimes come with g++.
# python3-dev and NumPy, pandas: the Python package's tests, which run
# against its extension module built with the sanitizers.
ensure_packages cmake g++ clang libclang-rt-14-dev valgrind libgtest-dev googletest locales libfast-float-dev \
  python3-dev python3-numpy python3-pandas

echo "== hardening: AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --workflow --preset asan --fresh
# Among them the Python package's tests, with the sanitizer's runtime preloaded.
if ! ctest --test-dir out/asan -N -R '^python_module_test$' | grep -q 'Total Tests: 1'; then
  echo "hardening: the asan build has no python_module_test (is python3-dev installed?)" >&2
  exit 1
fi

echo "== hardening: ThreadSanitizer"
# The asan and tsan test presets leave out tests by label (tests/CMakeLists.txt
# says why). gcc 12's ThreadSanitizer cannot map its shadow memory with more than 28
# bits of address randomisation: lower it, or run without randomisation.
tsan=(cmake --workflow --preset tsan --fresh)
rnd_bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)
if ((rnd_bits > 28)); then
  if sysctl -q -w vm.mmap_rnd_bits=28 2>/dev/null; then
    echo "vm.mmap_rnd_bits lowered from $rnd_bits to 28"
  elif setarch "$(uname -m)" -R true 2>/dev/null; then
    tsan=(setarch "$(uname -m)" -R "${tsan[@]}")
  fi
fi
"${tsan[@]}"

echo "== hardening: valgrind memcheck"
bash .ci/memcheck.sh

echo "== hardening: libFuzzer, ${fuzz_seconds} s"
cmake --preset fuzz --fresh
cmake --build --preset fuzz
# The fuzzer adds what it finds to its corpus directory: give it a copy, so
# the run never writes into the repository's seeds.
work=out/fuzz/run
rm -rf "$work"
mkdir -p "$work/artifacts"
cp -r fuzz/corpus "$work/corpus"
status=0
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
  out/fuzz/levorant_fuzz -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" \
    >"$work/fuzz.log" 2>&1 || status=$?
grep -E '^stat::|^Done ' "$work/fuzz.log" || true
if ((status != 0)) || [[ -n $(ls -A "$work/artifacts") ]]; then
  tail -n 60 "$work/fuzz.log"
  echo "fuzzing found a fault (exit $status); inputs kept in $work/artifacts:" >&2
  ls -l "$work/artifacts" >&2
  exit 1
fi
echo "fuzzing: no finding; corpus grew from $(ls fuzz/corpus | wc -l) to $(ls "$work/corpus" | wc -l) inputs"

echo "== hardening: the table fuzz targets, ${table_fuzz_seconds} s side by side"
# Three processes on CI's two cores for 40 s: 80 s of processor time, within
# the two minutes that the table campaign may take.
forms=(csv tsv jsonl)
pids=()
for form in "${forms[@]}"; do
  rm -rf "$work/$form"
  mkdir -p "$work/$form/artifacts"
  cp -r "fuzz/tables/$form" "$work/$form/corpus"
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
    "out/fuzz/levorant_${form}_fuzz" -max_total_time="$table_fuzz_seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$form/artifacts/" \
      "$work/$form/corpus" >"$work/$form/fuzz.log" 2>&1 &
  pids+=($!)
done
failed=0
for k in "${!forms[@]}"; do
  form=${forms[$k]}
  status=0
  wait "${pids[$k]}" || status=$?
  runs=$(grep -Eo '^stat::number_of_executed_units: *[0-9]+' "$work/$form/fuzz.log" | grep -Eo '[0-9]+$' || echo '?')
  if ((status != 0)) || [[ -n $(ls -A "$work/$form/artifacts") ]]; then
    tail -n 60 "$work/$form/fuzz.log"
    echo "table fuzzing ($form) found a fault (exit $status); inputs kept in $work/$form/artifacts:" >&2
    ls -l "$work/$form/artifacts" >&2
    failed=1
  else
    echo "table fuzzing ($form): $runs inputs, no finding; corpus grew from" \
      "$(ls "fuzz/tables/$form" | wc -l) to $(ls "$work/$form/corpus" | wc -l) inputs"
  fi
done
exit "$failed"
