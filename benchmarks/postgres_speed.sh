#!/usr/bin/env bash
# The PostgreSQL extension's speed (a benchmark, not a test): on a server of
# its own (postgres/test/server.sh), over 1 M and 10 M rows of a filing type
# and an income (as text, real, double precision and numeric),
#
#   SELECT sum(tax_amount(status, income)) FROM ...
#
# and the same for tax_estimate's tax and tax_calculator's sentence, serial
# and with four parallel workers (the leader not taking part), against the
# same estimate written as a plain SQL CASE over the same column (over real
# for a text column), made from src/brackets/bracket_tables.h. Prints the
# best of three runs of each, and the ratios (benchmarks/postgres_speed.py).
#
#   bash benchmarks/postgres_speed.sh [ROWS...]
set -euo pipefail
cd "$(dirname "$0")/.."
LEVORANT_PG_SETTINGS="-c shared_buffers=1GB -c max_parallel_workers=8" \
  source postgres/test/server.sh
/usr/bin/python3 benchmarks/postgres_speed.py "$@"
