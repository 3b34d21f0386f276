#!/usr/bin/python3
"""The timing half of postgres_speed.sh, on the server that PGHOST names."""
import pathlib
import re
import subprocess
import sys

HEADER = pathlib.Path(__file__).resolve().parent.parent / "src/brackets/bracket_tables.h"


def psql(sql):
    result = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At", "-c", sql],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("postgres_speed: psql failed: " + result.stderr)
    return result.stdout.strip()


def case_form(income):
    """The estimate as the CASE over real that one would write by hand,
    from the library's bracket tables: the bound is 'income <= Uk'."""
    text = HEADER.read_text()
    rates = re.search(r"BracketRates = \{([^}]*)\}", text).group(1)
    rates = [r.strip().rstrip("f") for r in rates.split(",")]
    tables = re.findall(r"/\* \w+ \*/ \{([^}]*)\}", text)
    assert len(rates) == 7 and len(tables) == 4, "bracket_tables.h is not as expected"
    arms = []
    for status, table in enumerate(tables, 1):
        bounds = [b.strip() for b in table.split(",")]
        steps = " ".join("WHEN %s <= %s THEN %s::real" % (income, b, r) for b, r in zip(bounds, rates))
        arms.append("WHEN %d THEN %s * CASE %s ELSE %s::real END" % (status, income, steps, rates[-1]))
    return "CASE status %s END" % " ".join(arms)


def best_ms(settings, query, runs=3):
    times = []
    for _ in range(runs):
        out = psql(settings + " EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) " + query + ";")
        times.append(float(re.search(r'"Execution Time": ([0-9.]+)', out).group(1)))
    return min(times)


def main(rows):
    psql("CREATE EXTENSION levorant;"
         " CREATE TABLE incomes AS SELECT 1 + i % 4 AS status, x::text AS income, x::real AS income_real"
         " FROM (SELECT i, (i::bigint * 7919) % 70000000 / 100.0 AS x"
         " FROM generate_series(1, " + str(rows) + ") AS i) AS s;")
    psql("VACUUM ANALYZE incomes;")
    psql("SELECT count(*) FROM incomes;")  # into the cache
    forced = ("SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0;"
              " SET min_parallel_table_scan_size = 0; SET parallel_leader_participation = off;")
    workers = {n: forced + " SET max_parallel_workers_per_gather = %d;" % n for n in (1, 4)}
    queries = {
        "tax_estimate": "SELECT sum((tax_estimate(status, income)).tax) FROM incomes",
        "CASE over real": "SELECT sum(" + case_form("income_real") + ") FROM incomes",
    }
    times = {(q, n): best_ms(workers[n], sql) for q, sql in queries.items() for n in workers}
    print("rows: %d; best of 3 runs, execution time in ms" % rows)
    print("| query | 1 worker | 4 workers | 1 worker / 4 workers |")
    print("|---|---:|---:|---:|")
    for q in queries:
        print("| %s | %.0f | %.0f | %.2f |" % (q, times[q, 1], times[q, 4], times[q, 1] / times[q, 4]))
    for n in workers:
        print("tax_estimate / CASE with %d worker(s): %.2f"
              % (n, times["tax_estimate", n] / times["CASE over real", n]))


if __name__ == "__main__":
    main(int(sys.argv[1]))
