#!/usr/bin/env bash
# Where a row's instructions go in the SQLite extension's queries, counted
# with callgrind in one sqlite3 shell on an in-memory table of ROWS rows
# (the rows of sqlite_speed.sh, stored as REAL): each query is run once
# under callgrind, and so is a plain sum(income) over the same table, which
# is subtracted, so the table's making and the scan do not count. Each
# row's instructions are split by the shared object they run in: SQLite's
# (libsqlite3, its virtual machine and the sqlite3_value_* and
# sqlite3_result_* calls the extension makes), the extension's own
# (mod_levorant.so), the C library's, and the rest. The functions whose
# counts grow most are listed under each query. Figures for
# docs/performance.md, not a check.
#
#   benchmarks/sqlite_callgrind.sh [EXTENSION] [ROWS]   (default: out/default/mod_levorant.so 20000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extension=${1:-out/default/mod_levorant.so}
rows=${2:-20000}
[[ -f $extension ]] || { echo "sqlite_callgrind.sh: no $extension" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "sqlite_callgrind.sh: valgrind is not installed" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite_callgrind.sh: no sqlite3 shell (Debian: sqlite3)" >&2; exit 2; }

names=("sum(income), subtracted" "tax_amount" "CASE" "CASE, no round()" "tax_estimate ->> 'tax'"
  "tax_calculator")
queries=(
  "SELECT sum(income) FROM incomes;"
  "SELECT sum(tax_amount(status, income)) FROM incomes;"
  "SELECT sum(tax) FROM case_estimates;"
  "SELECT sum(unrounded_tax) FROM case_estimates;"
  "SELECT sum(tax_estimate(status, income) ->> 'tax') FROM incomes;"
  "SELECT count(tax_calculator(status, income)) FROM incomes;"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# profile QUERY OUT: self instructions per function, "object<TAB>function<TAB>count".
profile() {
  {
    echo ".load ${extension%.so}"
    echo "CREATE TABLE incomes(status INTEGER, income REAL);"
    echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)"
    echo "INSERT INTO incomes SELECT 1 + i % 4, (i * 2654435761 % 100000000) / 100.0 FROM n;"
    echo ".read $here/sqlite_case_estimate.sql"
    echo "$1"
  } >"$work/script.sql"
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    sqlite3 :memory: <"$work/script.sql" >/dev/null 2>"$work/valgrind.log"
  callgrind_annotate --inclusive=no --threshold=100 "$work/callgrind.out" 2>/dev/null |
    awk '/^ *[0-9,]+ \(/ && / \[/ {
           count = $1; gsub(",", "", count)
           object = $0; sub(/.*\[/, "", object); sub(/\].*/, "", object)
           function_name = $0; sub(/^ *[0-9,]+ \([^)]*\) +/, "", function_name); sub(/ \[[^]]*\]$/, "", function_name)
           sub(/^[^:]*:/, "", function_name)        # the file
           gsub(/\(anonymous namespace\)::|levorant::(sqlite|calculator)::/, "", function_name)
           function_name = substr(function_name, 1, 90)
           printf "%s\t%s\t%s\n", object, function_name, count }' >"$2"
}

for q in "${!queries[@]}"; do profile "${queries[$q]}" "$work/$q.tsv"; done

echo "== sqlite_callgrind: $rows rows, SQLite $(sqlite3 --version | cut -d' ' -f1), $extension"
echo "instructions a row beyond sum(income): SQLite, the extension, the C library, the rest, in all"
for q in $(seq 1 $((${#queries[@]} - 1))); do
  awk -F'\t' -v rows="$rows" -v name="${names[$q]}" '
    function part(object) {
      if (object ~ /libsqlite3/) return "SQLite"
      if (object ~ /mod_levorant/) return "extension"
      if (object ~ /libc\.so|libm\.so/) return "C library"
      return "rest"
    }
    FNR == NR { base[part($1)] += $3; fbase[$1 "\t" $2] += $3; next }
    { mine[part($1)] += $3; fmine[$1 "\t" $2] += $3 }
    END {
      total = 0
      for (p in mine) total += mine[p] - base[p]
      for (p in base) if (!(p in mine)) total -= base[p]
      printf "%-24s %8.1f SQLite %8.1f extension %6.1f C library %6.1f rest %8.1f in all\n", name,
        (mine["SQLite"] - base["SQLite"]) / rows, (mine["extension"] - base["extension"]) / rows,
        (mine["C library"] - base["C library"]) / rows, (mine["rest"] - base["rest"]) / rows, total / rows
      for (f in fmine) { d = (fmine[f] - fbase[f]) / rows; if (d >= 5) printf "%10.1f  %s\n", d, f | "sort -rn | head -8" }
      close("sort -rn | head -8")
    }' "$work/0.tsv" "$work/$q.tsv"
done
