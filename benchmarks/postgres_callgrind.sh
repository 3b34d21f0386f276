#!/usr/bin/env bash
# Where the instructions of one row go (a profile, not a test): callgrind
# counts a single-user PostgreSQL backend running each query below over ROWS
# rows (20000 by default) of the table that benchmarks/postgres_speed.py
# makes, and splits each row's instructions into the extension's share (the
# SQL function's entry point, inclusive: reading the income, the estimate,
# the result) and PostgreSQL's (the scan, the call through fmgr, the
# aggregate), beside the CASE over the same column.
#
#   bash benchmarks/postgres_callgrind.sh [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "postgres_callgrind.sh: valgrind is not installed" >&2; exit 2; }
rows=${1:-20000}
source postgres/test/server.sh
/usr/bin/python3 benchmarks/postgres_speed.py --table-only "$rows"

# Each query: its label, the entry point that is the extension's share (-
# for none), and the query.
case_sum() { echo "SELECT sum($(/usr/bin/python3 benchmarks/postgres_speed.py --case "$1" "$2")) FROM incomes"; }
queries=(
  "tax_amount(int, text)|tax_amount_integer_text|SELECT sum(tax_amount(status, income)) FROM incomes"
  "tax_amount(int, float8)|tax_amount_integer_float8|SELECT sum(tax_amount(status, income_float8)) FROM incomes"
  "tax_amount(int, numeric)|tax_amount_integer_numeric|SELECT sum(tax_amount(status, income_numeric)) FROM incomes"
  "tax_estimate(int, text)|tax_estimate_integer_text|SELECT sum((tax_estimate(status, income)).tax::float8) FROM incomes"
  "tax_calculator(int, text)|tax_calculator_integer_text|SELECT sum(length(tax_calculator(status, income))) FROM incomes"
  "CASE over real|-|$(case_sum income_real ::real)"
  "CASE over float8|-|$(case_sum income_float8 ::float8)"
  "CASE over numeric|-|$(case_sum income_numeric '')"
)
"${pg_as_server[@]}" "$pg_bindir/pg_ctl" -D "$pg_tmp/data" -w stop >/dev/null
pg_destdir=()
[[ -z $pg_extension_setting ]] || pg_destdir=(-c "extension_destdir=$pg_tmp/install")

# inclusive FUNCTION FILE: the inclusive instructions of FUNCTION in a
# callgrind output file (0 if it is not there).
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$2" 2>/dev/null |
    awk -v f="$1" '!found && $0 ~ ":" f " " { gsub(",", "", $1); found = $1 } END { print found + 0 }'
}

echo "rows: $rows; instructions per row, counted by callgrind in a single-user backend"
echo "| query | all | PostgreSQL | the extension |"
echo "|---|---:|---:|---:|"
for entry in "${queries[@]}"; do
  IFS='|' read -r label function query <<<"$entry"
  out=$pg_tmp/callgrind.out
  "${pg_as_server[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" --dump-instr=no \
    --toggle-collect=standard_ExecutorRun \
    "$pg_bindir/postgres" --single -D "$pg_tmp/data" -c max_parallel_workers_per_gather=0 \
    "${pg_destdir[@]}" postgres <<<"$query;" >"$pg_tmp/single.log" 2>&1 ||
    { cat "$pg_tmp/single.log" >&2; exit 1; }
  [[ -z ${LEVORANT_KEEP_PROFILE:-} ]] || cp "$out" "$LEVORANT_KEEP_PROFILE.${function}"
  total=$(inclusive standard_ExecutorRun "$out")
  ours=0
  [[ $function == - ]] || ours=$(inclusive "$function" "$out")
  awk -v l="$label" -v t="$total" -v o="$ours" -v n="$rows" \
    'BEGIN { printf "| %s | %.0f | %.0f | %.0f |\n", l, t / n, (t - o) / n, o / n }'
done
