#!/usr/bin/env bash
# Builds the extension and runs every test of it against a PostgreSQL server
# of its own (test/server.sh: a temporary folder, a Unix socket only, as the
# postgres user when run as root, stopped at the end whatever the outcome):
#
#   1. the pg_regress suite (test/sql, test/expected), in a UTF8 database
#      that also makes a LATIN1 one;
#   2. every row of tests/data/cases.tsv that a text can hold, through both
#      functions (test/check_cases.py);
#   3. a parallel query over 1 M rows (test/check_parallel.py).
#
#   bash postgres/test/run_tests.sh
set -euo pipefail
source "$(dirname "$0")/server.sh"

echo "== postgres: pg_regress"
if ! make -C "$levorant_pg_dir" PG_CONFIG="$pg_config" installcheck; then
  [[ ! -f $levorant_pg_dir/regression.diffs ]] || cat "$levorant_pg_dir/regression.diffs" >&2
  exit 1
fi

echo "== postgres: every case of tests/data/cases.tsv"
/usr/bin/python3 "$levorant_pg_dir/test/check_cases.py" "$levorant_pg_dir/../tests/data/cases.tsv"

echo "== postgres: a parallel query over 1 M rows"
/usr/bin/python3 "$levorant_pg_dir/test/check_parallel.py"
