#!/usr/bin/python3
"""Checks every row of the shared table of cases (tests/data/cases.tsv)
through the extension, on the server that PGHOST, PGPORT and PGUSER name:

  - tax_calculator(filing_type, income) is the row's sentence;
  - for a filing type 1 to 4, tax_estimate(filing_type, income) holds the
    amounts that the sentence shows: each one's "%.2f" is the sentence's;
  - and tax_amount(filing_type, income) is the estimate's tax, a
    single-precision value, as double precision.

A row whose income no PostgreSQL text can hold (a null pointer, U+0000, a
lone surrogate) is left out and counted; SQL NULL is the suite's to test.

  python3 check_cases.py tests/data/cases.tsv
"""
import os
import re
import struct
import sys

from pg_client import psql

ESTIMATE_SENTENCE = re.compile(
    r"The income taxes on a yearly income of \$(\S+) is \$(\S+) with a (\S+) % tax bracket rate\.")


def as_text(units):
    """The income as a str, or None if PostgreSQL text cannot hold it."""
    return None if units is None or 0 in units else cases_tsv.text_of(units)


def copy_field(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def main(path):
    rows, left_out = [], 0
    for case in cases_tsv.read_cases(path):
        income = as_text(case.units)
        if income is None:
            left_out += 1
            continue
        rows.append((case.line, case.filing_type, income, case.sentence))

    script = ["SET client_encoding = 'UTF8';", "SET extra_float_digits = 1;",
              "CREATE EXTENSION IF NOT EXISTS levorant;",
              "CREATE TEMP TABLE cases (line integer, filing_type integer, income text, expected text);",
              "COPY cases FROM STDIN;"]
    script += ["%d\t%d\t%s\t%s" % (n, t, copy_field(i), copy_field(s)) for n, t, i, s in rows]
    script += ["\\.",
               # The estimate's amounts as the shortest text of their double
               # value, which Python reads back exactly.
               "SELECT line, tax_calculator(filing_type, income) = expected, expected,"
               " tax_calculator(filing_type, income),"
               " CASE WHEN filing_type BETWEEN 1 AND 4 THEN (SELECT concat_ws(' ', e.income::float8,"
               " e.tax::float8, e.rate_percent::float8) FROM tax_estimate(filing_type, income) e) END,"
               " CASE WHEN filing_type BETWEEN 1 AND 4 THEN tax_amount(filing_type, income) END"
               " FROM cases ORDER BY line;"]
    output = psql(None, "check_cases", stdin="\n".join(script) + "\n")
    failures, checked = [], 0
    for record in output.splitlines():
        line, same, expected, sentence, amounts, amount = record.split("\t")
        checked += 1
        if same != "t":
            failures.append("line %s: sentence\n  %s\nnot\n  %s" % (line, sentence, expected))
            continue
        if amounts:
            shown = ESTIMATE_SENTENCE.fullmatch(expected)
            estimate = tuple("%.2f" % float(a) for a in amounts.split(" "))
            if shown is None or estimate != shown.groups():
                failures.append("line %s: tax_estimate %s, the sentence %s" % (line, estimate, expected))
            tax = float(amounts.split(" ")[1])
            if float(amount) != tax or struct.unpack("f", struct.pack("f", tax))[0] != tax:
                failures.append("line %s: tax_amount %s, tax_estimate's tax %r" % (line, amount, tax))
        elif amount:
            failures.append("line %s: tax_amount %s for an invalid filing type" % (line, amount))
    if checked != len(rows):
        failures.append("%d rows sent, %d checked" % (len(rows), checked))
    for failure in failures:
        print("check_cases: " + failure, file=sys.stderr)
    print("check_cases: %d cases checked through SQL, %d failed, %d left out (no text holds them)"
          % (checked, len(failures), left_out))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    # The table's reader lies beside the table.
    sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
    import cases_tsv
    main(sys.argv[1])
