#!/usr/bin/env bash
# Peak memory (maximum resident set, from GNU time) of the levorant host on
# one long line, in each mode, and on a table with one long field (the
# income, or another field, quoted), in each input form, beside the line's
# length. Fails (exit 1) when a mode takes more than 1.1 times what plain
# mode takes: no mode may keep a copy of the line that plain mode does
# without.
#
#   benchmarks/batch_memory.sh [BUILD_DIR] [MIB]   (default: out/bench 256)
set -euo pipefail
build=${1:-out/bench}
mib=${2:-256}
levorant=$build/levorant
[[ -x $levorant ]] || { echo "batch_memory.sh: no $levorant" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "batch_memory.sh: GNU time is not installed (package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A number of MIB MiB of digits, and the same with a word after it, which
# --strict reports.
head -c $((mib << 20)) /dev/zero | tr '\0' 5 >"$work/number.txt"
{ cat "$work/number.txt"; echo ' dollars'; } >"$work/words.txt"
# Tables: the long number as the income, and as a quoted field beside it.
{ echo income; cat "$work/number.txt"; echo; } >"$work/income.csv"
{ printf 'note,income\n"'; cat "$work/number.txt"; printf '",5\n'; } >"$work/quoted.csv"
{ printf '{"income":"'; cat "$work/number.txt"; printf '"}\n'; } >"$work/income.jsonl"
{ printf '{"income":'; cat "$work/number.txt"; printf '}\n'; } >"$work/number.jsonl"

# peak INPUT OPTION... -> peak resident set in KiB
peak() {
  local input=$1
  shift
  /usr/bin/time -f '%M' -o "$work/peak" "$levorant" "$@" 1 <"$input" >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"  # after "Command exited with non-zero status" if any
}

echo "== peak memory on one line of $mib MiB (maximum resident set)"
plain=$(peak "$work/number.txt")
status=0
report() {
  awk -v name="$1" -v kib="$2" -v mib="$mib" -v plain="$plain" 'BEGIN {
    printf "%-34s %8.0f MiB %6.2f x the line %6.3f x plain\n", name, kib / 1024, kib / 1024 / mib, kib / plain
    exit !(kib <= 1.1 * plain) }' || status=1
}
report "levorant 1" "$plain"
report "levorant --strict 1" "$(peak "$work/number.txt" --strict)"
report "levorant --strict 1 (a report)" "$(peak "$work/words.txt" --strict)"
report "levorant --format=csv 1" "$(peak "$work/words.txt" --format=csv)"
report "levorant --format=jsonl 1" "$(peak "$work/words.txt" --format=jsonl)"
report "levorant --strict --format=csv 1" "$(peak "$work/words.txt" --strict --format=csv)"
report "--input=csv 1, the income" "$(peak "$work/income.csv" --input=csv)"
report "--input=tsv 1, the income" "$(peak "$work/income.csv" --input=tsv)"
report "--input=csv 1, a quoted field" "$(peak "$work/quoted.csv" --input=csv)"
report "--input=csv --format=jsonl 1, the same" "$(peak "$work/quoted.csv" --input=csv --format=jsonl)"
report "--input=jsonl 1, a string income" "$(peak "$work/income.jsonl" --input=jsonl)"
report "--input=jsonl 1, a number income" "$(peak "$work/number.jsonl" --input=jsonl)"
report "--input=jsonl --format=csv 1, the same" "$(peak "$work/number.jsonl" --input=jsonl --format=csv)"
[[ $status == 0 ]] || echo "FAIL: a mode takes more than 1.1 times the memory of plain mode" >&2
exit $status
