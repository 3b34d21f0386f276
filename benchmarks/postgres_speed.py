#!/usr/bin/python3
"""The timing half of postgres_speed.sh, on the server that PGHOST names.

  postgres_speed.py [ROWS...]             the benchmark (1 M and 10 M rows)
  postgres_speed.py --table-only ROWS     only the table, for postgres_callgrind.sh
  postgres_speed.py --case COLUMN TYPE    the CASE over COLUMN with rates of TYPE

For each row count, a table of a filing type and one income in four
columns (text, real, double precision, numeric) and, per column, the
extension's functions against the CASE that one would write by hand over
that column, serial and with four workers. A text column has no CASE of its
own (it would cast the text in every WHEN), so its functions are set
against the CASE over the real column, the cheapest query there is. Each
query runs three times, the queries taking turns, and its best execution
time counts, so that a change in the machine's load falls on all alike.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "postgres/test"))
from pg_client import psql as run_psql  # noqa: E402

HEADER = ROOT / "src/brackets/bracket_tables.h"
RUNS = 3


def psql(sql):
    return run_psql(sql, "postgres_speed")


def case_form(income, rate_type):
    """The estimate's tax as the CASE that one would write by hand over
    `income`, with rates of `rate_type`, from the library's bracket tables:
    the bound is 'income <= Uk'."""
    text = HEADER.read_text()
    rates = re.search(r"BracketRates = \{([^}]*)\}", text).group(1)
    rates = [r.strip().rstrip("f") for r in rates.split(",")]
    tables = re.findall(r"/\* \w+ \*/ \{([^}]*)\}", text)
    assert len(rates) == 7 and len(tables) == 4, "bracket_tables.h is not as expected"
    arms = []
    for status, table in enumerate(tables, 1):
        bounds = [b.strip() for b in table.split(",")]
        steps = " ".join("WHEN %s <= %s THEN %s%s" % (income, b, r, rate_type) for b, r in zip(bounds, rates))
        arms.append("WHEN %d THEN %s * CASE %s ELSE %s%s END" % (status, income, steps, rates[-1], rate_type))
    return "CASE status %s END" % " ".join(arms)


# (name, query, the name of the CASE it is set against); the CASE forms
# against themselves. A function that the installed extension lacks (an
# older version, measured for comparison) is left out.
QUERIES = [
    ("CASE over real", "sum(" + case_form("income_real", "::real") + ")", None),
    ("CASE over float8", "sum(" + case_form("income_float8", "::float8") + ")", None),
    ("CASE over numeric", "sum(" + case_form("income_numeric", "") + ")", None),
    ("tax_amount(int, text)", "sum(tax_amount(status, income))", "CASE over real"),
    ("tax_amount(int, float8)", "sum(tax_amount(status, income_float8))", "CASE over float8"),
    ("tax_amount(int, numeric)", "sum(tax_amount(status, income_numeric))", "CASE over numeric"),
    ("tax_estimate(int, text)", "sum((tax_estimate(status, income)).tax::float8)", "CASE over real"),
    ("tax_estimate(int, float8)", "sum((tax_estimate(status, income_float8)).tax::float8)", "CASE over float8"),
    ("tax_estimate(int, numeric)", "sum((tax_estimate(status, income_numeric)).tax::float8)", "CASE over numeric"),
    ("tax_calculator(int, text)", "sum(length(tax_calculator(status, income)))", "CASE over real"),
    ("tax_calculator(int, float8)", "sum(length(tax_calculator(status, income_float8)))", "CASE over float8"),
    ("tax_calculator(int, numeric)", "sum(length(tax_calculator(status, income_numeric)))", "CASE over numeric"),
]
FORCED = ("SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0;"
          " SET min_parallel_table_scan_size = 0; SET parallel_leader_participation = off;")
# Serial, and four workers doing all the work (the leader takes no part),
# with the server's defaults, under which PostgreSQL compiles a query that
# it estimates costly (the CASE over 10 M rows) with LLVM; and serial
# without that.
PLANS = {"serial": "SET max_parallel_workers_per_gather = 0;",
         "4 workers": FORCED + " SET max_parallel_workers_per_gather = 4;",
         "serial, jit off": "SET max_parallel_workers_per_gather = 0; SET jit = off;"}


def execution_ms(settings, query):
    out = psql(settings + " EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) SELECT " + query + " FROM incomes;")
    return float(re.search(r'"Execution Time": ([0-9.]+)', out).group(1))


def make_table(rows):
    psql("DROP TABLE IF EXISTS incomes;"
         " CREATE TABLE incomes AS SELECT 1 + i % 4 AS status, x::text AS income, x::real AS income_real,"
         " x::float8 AS income_float8, x AS income_numeric"
         " FROM (SELECT i, ((i::bigint * 7919) % 70000000 / 100.0)::numeric(12, 2) AS x"
         " FROM generate_series(1, " + str(rows) + ") AS i) AS s;")
    psql("VACUUM ANALYZE incomes;")
    psql("SELECT count(*) FROM incomes;")  # into the cache


def measure(rows):
    make_table(rows)
    have = set(psql("SELECT DISTINCT proname FROM pg_proc WHERE proname LIKE 'tax\\_%'").split())
    queries = [q for q in QUERIES if q[2] is None or q[0].split("(")[0] in have]
    best = {}
    for _ in range(RUNS):
        for name, query, _against in queries:
            for plan, settings in PLANS.items():
                ms = execution_ms(settings, query)
                best[name, plan] = min(ms, best.get((name, plan), ms))
    print("\nrows: %d; best of %d runs, execution time in ms, and ÷ the CASE named" % (rows, RUNS))
    print("| query | against | " + " | ".join(p + " ms" for p in PLANS) + " | "
          + " | ".join(p + " ÷ CASE" for p in PLANS) + " |")
    print("|---|---|" + "---:|" * (2 * len(PLANS)))
    for name, _query, against in queries:
        times = ["%.0f" % best[name, p] for p in PLANS]
        ratios = ["%.2f" % (best[name, p] / best[against, p]) if against else "1" for p in PLANS]
        print("| %s | %s | %s | %s |" % (name, against or "", " | ".join(times), " | ".join(ratios)))


def main(counts):
    if counts[:1] == ["--case"]:
        print(case_form(counts[1], counts[2]))
        return
    psql("SET client_min_messages = warning; CREATE EXTENSION IF NOT EXISTS levorant;")
    if counts[:1] == ["--table-only"]:
        make_table(int(counts[1]))
        return
    counts = [int(c) for c in counts] or [1000000, 10000000]
    print("levorant " + psql("SELECT extversion FROM pg_extension WHERE extname = 'levorant'")
          + "; " + psql("SELECT version()").split(" on ")[0])
    for rows in counts:
        measure(rows)


if __name__ == "__main__":
    main(sys.argv[1:])
