#!/usr/bin/env bash
# The PostgreSQL extension's speed (a benchmark, not a test): on a server of
# its own (postgres/test/server.sh), over 10 M rows of a filing type and an
# income (as text for the extension, as real for the CASE form),
#
#   SELECT sum((tax_estimate(status, income)).tax) FROM ...
#
# with one and with four parallel workers (the leader not taking part, so
# one and four processes do the work), against the same estimate written as
# a plain SQL CASE over real, made from src/brackets/bracket_tables.h.
# Prints the best of three runs of each, and the ratios.
#
#   bash benchmarks/postgres_speed.sh [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
LEVORANT_PG_SETTINGS="-c shared_buffers=1GB -c max_parallel_workers=8" \
  source postgres/test/server.sh
/usr/bin/python3 benchmarks/postgres_speed.py "${1:-10000000}"
