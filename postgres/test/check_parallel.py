#!/usr/bin/python3
"""A parallel query over 1 M rows, on the server that PGHOST, PGPORT and
PGUSER name: with four workers per gather (and the costs that would keep a
small table serial set to zero), EXPLAIN ANALYZE shows a Gather with workers
launched, and the query's sums of the taxes (tax_estimate's and
tax_amount's, which are equal) equal the serial plan's.

The taxes are summed as numeric of each float's double value, which is exact
whatever the order the workers add them in.
"""
import json
import sys

from pg_client import psql as run_psql

ROWS = 1000000
SUM = ("SELECT sum((tax_estimate(status, income)).tax::float8::numeric) || ' '"
       " || sum(tax_amount(status, income)::numeric) || ' ' || count(*) FROM levorant_parallel")
PARALLEL = ("SET max_parallel_workers_per_gather = 4; SET parallel_setup_cost = 0;"
            " SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;")
SERIAL = "SET max_parallel_workers_per_gather = 0;"


def psql(sql):
    return run_psql(sql, "check_parallel")


def gathers(plan):
    """The Gather and Gather Merge nodes of a plan."""
    found = [plan] if plan["Node Type"].startswith("Gather") else []
    for child in plan.get("Plans", []):
        found += gathers(child)
    return found


def main():
    psql("SET client_min_messages = warning; CREATE EXTENSION IF NOT EXISTS levorant;"
         " DROP TABLE IF EXISTS levorant_parallel;"
         # Whole dollars and cents up to 700000, over the four filing types.
         " CREATE TABLE levorant_parallel AS SELECT 1 + i % 4 AS status,"
         " ((i::bigint * 7919) % 70000000 / 100.0)::text AS income"
         " FROM generate_series(1, " + str(ROWS) + ") AS i;"
         " ANALYZE levorant_parallel;")
    try:
        explain = json.loads(psql(PARALLEL + " EXPLAIN (ANALYZE, FORMAT JSON) " + SUM + ";"))
        nodes = gathers(explain[0]["Plan"])
        launched = sum(node.get("Workers Launched", 0) for node in nodes)
        parallel = psql(PARALLEL + " " + SUM + ";")
        serial_plan = json.loads(psql(SERIAL + " EXPLAIN (FORMAT JSON) " + SUM + ";"))
        serial = psql(SERIAL + " " + SUM + ";")
    finally:
        psql("DROP TABLE levorant_parallel;")
    failures = []
    if not nodes or launched == 0:
        failures.append("the parallel plan launched no workers: %s" % json.dumps(explain))
    if gathers(serial_plan[0]["Plan"]):
        failures.append("the serial plan has a Gather")
    if parallel != serial:
        failures.append("sum and count with workers %s, serial %s" % (parallel, serial))
    estimate_sum, amount_sum = serial.split(" ")[:2]
    if estimate_sum != amount_sum:
        failures.append("tax_estimate's taxes sum to %s, tax_amount's to %s" % (estimate_sum, amount_sum))
    if not serial.endswith(" %d" % ROWS):
        failures.append("the serial plan did not count %d rows: %s" % (ROWS, serial))
    for failure in failures:
        print("check_parallel: " + failure, file=sys.stderr)
    print("check_parallel: %d workers launched; sums of the taxes and count %s with them, %s serial"
          % (launched, parallel, serial))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
