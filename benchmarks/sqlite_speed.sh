#!/usr/bin/env bash
# The SQLite extension's speed: the sum of the taxes of a table of incomes
# through tax_estimate (and the sentences through tax_calculator) beside the
# same estimate written as a plain SQL CASE (sqlite_case_estimate.sql), in
# one sqlite3 shell on an in-memory database. Each query runs three times;
# the best wall time counts. Figures for docs/performance.md, not a check.
#
#   benchmarks/sqlite_speed.sh [EXTENSION] [ROWS]   (default: out/default/mod_levorant.so 10000000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extension=${1:-out/default/mod_levorant.so}
rows=${2:-10000000}
[[ -f $extension ]] || { echo "sqlite_speed.sh: no $extension" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite_speed.sh: no sqlite3 shell (Debian: sqlite3)" >&2; exit 2; }

queries=(
  "SELECT sum(tax_estimate(status, income) ->> 'tax') FROM incomes;"
  "SELECT sum(tax) FROM case_estimates;"
  "SELECT count(tax_calculator(status, income)) FROM incomes;"
)
names=("tax_estimate ->> 'tax'" "CASE" "tax_calculator")

# The rows: filing types 1 to 4 in turn, incomes with cents from 0 to
# 1000000 spread by a multiplicative hash, the same on every run; stored as
# REAL, as a table of amounts holds them.
script=$(mktemp)
trap 'rm -f "$script"' EXIT
{
  echo ".load ${extension%.so}"
  echo "CREATE TABLE incomes(status INTEGER, income REAL);"
  echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)"
  echo "INSERT INTO incomes SELECT 1 + i % 4, (i * 2654435761 % 100000000) / 100.0 FROM n;"
  echo ".read $here/sqlite_case_estimate.sql"
  echo ".timer on"
  for query in "${queries[@]}"; do
    for _ in 1 2 3; do echo "$query"; done
  done
} >"$script"

echo "== sqlite_speed: $rows rows, SQLite $(sqlite3 --version | cut -d' ' -f1), $extension"
sqlite3 :memory: <"$script" | awk -v rows="$rows" -v list="$(printf '%s\n' "${names[@]}")" '
  BEGIN { n = split(list, name, "\n") }
  /^Run Time:/ { run++; q = int((run - 1) / 3) + 1; t = $4 + 0
                 if (!(q in best) || t < best[q]) best[q] = t; next }
  { result[int(run / 3) + 1] = $0 }
  END {
    for (q = 1; q <= n; q++)
      printf "%-24s %8.3f s  %7.1f ns/row  result %s\n", name[q], best[q], best[q] * 1e9 / rows, result[q]
    printf "tax_estimate / CASE: %.2f\n", best[1] / best[2]
    printf "tax_calculator / CASE: %.2f\n", best[3] / best[2]
  }'
