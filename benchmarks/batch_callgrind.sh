#!/usr/bin/env bash
# Instructions per line of the levorant host's batch mode beside those of
# the TaxCalculator call it makes for the line, counted with callgrind on a
# file of generated incomes, and the heap allocations of the run, which must
# not grow with the number of lines. Then a table of the same incomes with
# four columns (id,name,status,income, each row's filing type a number or a
# name), CSV in and CSV out, per row beside the line (target: at most 2).
# Last, JSON Lines to CSV of 200 lines of 4,000 keys, each line's keys in
# another order than the first line's, beside the same table in the first
# line's order: the columns are found by name in time linear in the keys.
#
#   benchmarks/batch_callgrind.sh [BUILD_DIR] [LINES]   (default: out/bench 100000)
#
# A line costs the whole run less a run on empty input (start-up and exit);
# the call costs what callgrind collects inside TaxCalculator (inclusive).
# Fails (exit 1) when a line costs more than 1.5 times its call, when more
# lines make more allocations, or when the keys in another order cost more
# than twice the keys in order.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-out/bench}
lines=${2:-100000}
levorant=$build/levorant
[[ -x $levorant ]] || { echo "batch_callgrind.sh: no $levorant" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "batch_callgrind.sh: valgrind is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$lines" -f "$here/generate_incomes.awk" >"$work/incomes.txt"
: >"$work/empty.txt"
awk 'BEGIN { split("single,Joint,3,head-of-household", type, ","); print "id,name,status,income" }
  { printf "%d,Person %d,%s,%s\n", NR, NR, type[NR % 4 + 1], $0 }' "$work/incomes.txt" >"$work/table.csv"
head -n 1 "$work/table.csv" >"$work/header.csv"
# wide_lines SHUFFLE -> 200 JSON lines of 4,000 keys and an income; with
# SHUFFLE 1 each line after the first has its keys in an order of its own.
wide_lines() {
  awk -v shuffle="$1" 'BEGIN {
    srand(7); keys = 4000
    for (k = 1; k <= keys; k++) order[k] = k
    for (n = 1; n <= 200; n++) {
      if (shuffle && n > 1) for (k = keys; k > 1; k--) {
        j = int(rand() * k) + 1; t = order[k]; order[k] = order[j]; order[j] = t
      }
      printf "{"
      for (k = 1; k <= keys; k++) printf "%s\"k%d\":%d", (k == 1 ? "" : ","), order[k], n
      printf ",\"income\":\"%d\"}\n", n * 100
    }
  }'
}
wide_lines 0 >"$work/ordered.jsonl"
wide_lines 1 >"$work/shuffled.jsonl"

# collected INPUT [VALGRIND-OPTION...] -> instructions collected
collected() {
  local input=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" "$levorant" 1 <"$input" \
    2>"$work/err" >/dev/null
  sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$work/err"
}

# host_collected INPUT HOST-ARGUMENT... -> instructions collected for a run of
# the host with those arguments
host_collected() {
  local input=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$levorant" "$@" <"$input" \
    2>"$work/err" >/dev/null || true
  sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$work/err"
}

# allocations LINES -> heap allocations of a run on the first LINES lines
allocations() {
  head -n "$1" "$work/incomes.txt" >"$work/part.txt"
  valgrind --tool=memcheck "$levorant" 1 <"$work/part.txt" 2>"$work/err" >/dev/null
  sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' "$work/err" | tr -d ,
}

total=$(collected "$work/incomes.txt")
startup=$(collected "$work/empty.txt")
call=$(collected "$work/incomes.txt" --collect-atstart=no --toggle-collect=TaxCalculator)
csv_total=$(host_collected "$work/incomes.txt" --format=csv 1)
csv_startup=$(host_collected "$work/empty.txt" --format=csv 1)
table=$(host_collected "$work/table.csv" --input=csv --filing-column=status)
table_startup=$(host_collected "$work/header.csv" --input=csv --filing-column=status)
ordered=$(host_collected "$work/ordered.jsonl" --input=jsonl --format=csv 1)
shuffled=$(host_collected "$work/shuffled.jsonl" --input=jsonl --format=csv 1)
few=$(allocations 1000)
many=$(allocations 10000)

status=0
echo "== batch mode: instructions per line ($lines generated incomes, filing type 1, x86-64 callgrind)"
awk -v total="$total" -v startup="$startup" -v call="$call" -v n="$lines" 'BEGIN {
  line = (total - startup) / n; c = call / n
  printf "%-34s %10.1f\n", "levorant, per line", line
  printf "%-34s %10.1f\n", "  of which the TaxCalculator call", c
  printf "%-34s %10.1f\n", "  the host itself", line - c
  printf "%-34s %10.3f   (target: at most 1.5)\n", "ratio line / call", line / c
  exit !(line <= 1.5 * c) }' || {
  echo "FAIL: a line of batch mode costs more than 1.5 times its TaxCalculator call" >&2
  status=1
}
echo "== tables: instructions per row, CSV in and CSV out (id,name,status,income; the filing type per row)"
awk -v total="$total" -v startup="$startup" -v table="$table" -v table_startup="$table_startup" \
  -v csv_total="$csv_total" -v csv_startup="$csv_startup" -v n="$lines" 'BEGIN {
  line = (total - startup) / n; row = (table - table_startup) / n
  csv_line = (csv_total - csv_startup) / n
  printf "%-34s %10.1f\n", "levorant --input=csv, per row", row
  printf "%-34s %10.1f   (ratio row / this line %.3f)\n", "lines mode --format=csv, per line",
    csv_line, row / csv_line
  printf "%-34s %10.3f   (target: at most 2%s)\n", "ratio row / line", row / line,
    row <= 2 * line ? "" : "; not met" }'
echo "== tables: JSON Lines to CSV, 200 lines of 4000 keys (instructions for the whole run)"
awk -v ordered="$ordered" -v shuffled="$shuffled" 'BEGIN {
  printf "%-34s %14d\n", "keys in the first line'"'"'s order", ordered
  printf "%-34s %14d\n", "keys in an order of each line'"'"'s", shuffled
  printf "%-34s %10.3f   (target: at most 2)\n", "ratio", shuffled / ordered
  exit !(shuffled <= 2 * ordered) }' || {
  echo "FAIL: JSON Lines with keys in another order cost more than twice the keys in order" >&2
  status=1
}
echo "heap allocations: $few for 1000 lines, $many for 10000 lines"
if [[ -z $few || $few != "$many" ]]; then
  echo "FAIL: batch mode allocates per line" >&2
  status=1
fi
exit $status
