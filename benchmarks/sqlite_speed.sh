#!/usr/bin/env bash
# The SQLite extension's speed: the sum of the taxes of a table of incomes
# through tax_amount and tax_estimate (and the sentences through
# tax_calculator), over a REAL and a TEXT column of the same incomes,
# beside the same estimate written as a plain SQL CASE over the REAL column
# (sqlite_case_estimate.sql: the tax rounded to cents, the first query and
# the one the ratios are to, and the product alone), in one sqlite3 shell on an in-memory
# database. The queries run in three rounds, each query once a round, so a
# busy machine slows them alike; the best wall time of each counts, and its
# ratio to the CASE's. Figures for docs/performance.md, not a check.
#
#   benchmarks/sqlite_speed.sh [EXTENSION] [ROWS]   (default: out/default/mod_levorant.so 10000000)
#
# An extension without tax_amount (an earlier build) is measured without
# its queries, so that two builds can be set side by side.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extension=${1:-out/default/mod_levorant.so}
rows=${2:-10000000}
[[ -f $extension ]] || { echo "sqlite_speed.sh: no $extension" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite_speed.sh: no sqlite3 shell (Debian: sqlite3)" >&2; exit 2; }

names=() queries=()
query() { names+=("$1"); queries+=("$2"); }
query "CASE over REAL" "SELECT sum(tax) FROM case_estimates;"
query "CASE, no round()" "SELECT sum(unrounded_tax) FROM case_estimates;"
if sqlite3 :memory: ".load ${extension%.so}" \
  "SELECT count(*) FROM pragma_function_list WHERE name = 'tax_amount';" | grep -qv '^0$'; then
  query "tax_amount REAL" "SELECT sum(tax_amount(status, income)) FROM incomes;"
  query "tax_amount TEXT" "SELECT sum(tax_amount(status, income_text)) FROM incomes;"
fi
query "tax_estimate ->> REAL" "SELECT sum(tax_estimate(status, income) ->> 'tax') FROM incomes;"
query "tax_estimate ->> TEXT" "SELECT sum(tax_estimate(status, income_text) ->> 'tax') FROM incomes;"
query "tax_estimate REAL" "SELECT count(tax_estimate(status, income)) FROM incomes;"
query "tax_calculator REAL" "SELECT count(tax_calculator(status, income)) FROM incomes;"
query "tax_calculator TEXT" "SELECT count(tax_calculator(status, income_text)) FROM incomes;"

# The rows: filing types 1 to 4 in turn, incomes with cents from 0 to
# 1000000 spread by a multiplicative hash, the same on every run; stored as
# REAL, as a table of amounts holds them, and as their text with two
# decimals.
script=$(mktemp)
trap 'rm -f "$script"' EXIT
{
  echo ".load ${extension%.so}"
  echo "CREATE TABLE incomes(status INTEGER, income REAL, income_text TEXT);"
  echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)"
  echo "INSERT INTO incomes SELECT 1 + i % 4, (i * 2654435761 % 100000000) / 100.0,"
  echo "  printf('%.2f', (i * 2654435761 % 100000000) / 100.0) FROM n;"
  echo ".read $here/sqlite_case_estimate.sql"
  echo ".timer on"
  for _ in 1 2 3; do printf '%s\n' "${queries[@]}"; done
} >"$script"

echo "== sqlite_speed: $rows rows, SQLite $(sqlite3 --version | cut -d' ' -f1), $extension"
sqlite3 :memory: <"$script" | awk -v rows="$rows" -v list="$(printf '%s\n' "${names[@]}")" '
  BEGIN { n = split(list, name, "\n") }
  /^Run Time:/ { q = run % n + 1; run++; t = $4 + 0
                 if (!(q in best) || t < best[q]) best[q] = t; next }
  { result[run % n + 1] = $0 }
  END {
    for (q = 1; q <= n; q++)
      printf "%-22s %8.3f s  %7.1f ns/row  %5.2f x CASE  result %s\n", name[q], best[q],
             best[q] * 1e9 / rows, best[q] / best[1], result[q]
  }'
