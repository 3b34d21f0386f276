#!/usr/bin/env bash
# Instructions per TaxCalculator call, counted with callgrind, beside the
# straightforward C-library port (tests/reference): the typical mix, where
# its instructions go, single incomes, and the cost of long texts against
# their length.
#
#   benchmarks/callgrind.sh [BUILD_DIR]      (default: out/bench)
#
# BUILD_DIR holds levorant_callgrind_driver (cmake --preset bench, or any
# build with LEVORANT_BUILD_BENCHMARKS=ON). Only the driver's measured loop
# is collected, after a warm-up pass; the same loop around an empty function
# is subtracted, so start-up and the loop itself do not count. The
# breakdown needs the library's debug information (the bench build has it)
# to tell the parts apart where they are inlined into TaxCalculator.
#
# Fails (exit 1) when the library takes more than 0.04 of the reference's
# instructions per call on the typical mix, or when the cost per code unit
# of long texts is not constant.
set -euo pipefail
build=${1:-out/bench}
driver=$build/levorant_callgrind_driver
[[ -x $driver ]] || { echo "callgrind.sh: no $driver (build with LEVORANT_BUILD_BENCHMARKS=ON)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 2; }

# collected IMPLEMENTATION WORKLOAD ROUNDS -> "<instructions> <calls>"
collected() {
  local out err
  err=$(mktemp)
  out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
          --toggle-collect=levorant_measured_calls "$driver" "$1" "$2" "$3" 2>"$err")
  local ir
  ir=$(sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$err")
  rm -f "$err"
  [[ -n $ir ]] || { echo "callgrind.sh: no count for $1 $2" >&2; exit 2; }
  echo "$ir ${out#calls }" | awk '{print $1, $2}'
}

# per_call IMPLEMENTATION WORKLOAD ROUNDS -> instructions per call, the
# empty loop subtracted
per_call() {
  local ir calls base
  read -r ir calls < <(collected "$1" "$2" "$3")
  read -r base _ < <(collected empty "$2" "$3")
  awk -v ir="$ir" -v base="$base" -v calls="$calls" 'BEGIN { printf "%.1f", (ir - base) / calls }'
}

target=0.04
status=0
echo "== typical mix: instructions per call ($(uname -m) callgrind)"
library=$(per_call library mix 50)
reference=$(per_call reference mix 50)
ratio=$(awk -v a="$library" -v b="$reference" 'BEGIN { printf "%.4f", a / b }')
printf '%-34s %10s\n' "TaxCalculator" "$library" "reference port" "$reference"
printf '%-34s %10s   (target: at most %s)\n' "ratio" "$ratio" "$target"
if ! awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r <= t) }'; then
  echo "FAIL: the library takes more than $target of the reference port's instructions" >&2
  status=1
fi

echo
echo "== typical mix: where the instructions of a call go"
bash "$(dirname "$0")/callgrind_breakdown.sh" "$build" mix 50

echo
echo "== single incomes: instructions per call (each with filing types 1 to 4)"
printf '%-34s %10s %16s\n' income TaxCalculator "reference port"
for income in 50000 523600.02 abc 16777217.000000001 123456789012345678901234567890; do
  printf '%-34s %10s %16s\n' "$income" "$(per_call library "income:$income" 50)" \
    "$(per_call reference "income:$income" 50)"
done

echo
echo "== long texts: instructions per call and per code unit (filing type 1)"
printf '%-10s %10s %14s %14s %16s\n' kind units per-call per-unit reference/call
for kind in spaces zeros digits fraction; do
  declare -A cost=()
  for units in 1024 32768 1048576; do
    rounds=$((1048576 * 4 / units)); ((rounds > 100)) && rounds=100
    cost[$units]=$(per_call library "$kind:$units" "$rounds")
    ref="-"
    if ((units == 1024)); then ref=$(per_call reference "$kind:$units" "$rounds"); fi
    printf '%-10s %10s %14s %14s %16s\n' "$kind" "$units" "${cost[$units]}" \
      "$(awk -v c="${cost[$units]}" -v n="$units" 'BEGIN { printf "%.3f", c / n }')" "$ref"
  done
  # Linear: the cost of each further code unit is the same from 1 Ki to
  # 32 Ki units as from 32 Ki to 1 Mi units (within 10 %).
  verdict=$(awk -v a="${cost[1024]}" -v b="${cost[32768]}" -v c="${cost[1048576]}" 'BEGIN {
    s1 = (b - a) / (32768 - 1024); s2 = (c - b) / (1048576 - 32768);
    ok = s1 > 0 && s2 <= 1.10 * s1 && s2 >= 0.90 * s1;
    printf "%s %.4f %.4f", ok ? "linear" : "NOT-LINEAR", s1, s2 }')
  read -r word s1 s2 <<<"$verdict"
  printf '%-10s marginal cost per unit: %s (1 Ki..32 Ki) and %s (32 Ki..1 Mi): %s\n' "$kind" "$s1" "$s2" "$word"
  if [[ $word != linear ]]; then
    echo "FAIL: the cost of $kind texts is not linear in their length" >&2
    status=1
  fi
  unset cost
done
exit $status
