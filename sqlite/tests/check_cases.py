#!/usr/bin/python3
"""Checks every row of the shared table of cases (tests/data/cases.tsv)
through the SQLite extension that load_extension finds by the name given
(by default 'mod_levorant', the installed module), in a UTF-16 database,
which holds every income of the table (lone surrogates too):

  - tax_calculator(filing_type, income) is the row's sentence;
  - for a filing type 1 to 4, tax_estimate(filing_type, income) holds the
    amounts that the sentence shows, and tax_amount(filing_type, income)
    is a single-precision value whose "%.2f" is the sentence's tax;
  - for any other filing type, both are an error that names it.

The null income (\\N) is SQL NULL, whose result is NULL.

  python3 check_cases.py tests/data/cases.tsv [EXTENSION]
"""
import decimal
import os
import re
import sqlite3
import struct
import sys

ESTIMATE_SENTENCE = re.compile(
    r"The income taxes on a yearly income of \$(\S+) is \$(\S+) with a (\S+) % tax bracket rate\.")


def json_number(amount):
    """An amount of a sentence as tax_estimate's JSON writes it: JSON has no
    infinity, so one is 1e999, a number too large for a double; an amount of
    2^63 or more in magnitude is its exact digits with an exponent; any other
    is as the sentence shows it."""
    if amount in ("inf", "-inf"):
        return amount[:-3] + "1e999"
    value = decimal.Decimal(amount)
    if abs(value) < 2**63:
        return amount
    sign, digits, exponent = decimal.Context(prec=100).normalize(value).as_tuple()
    mantissa = str(digits[0]) + ("." + "".join(map(str, digits[1:])) if len(digits) > 1 else "")
    return "-" * sign + mantissa + "e" + str(len(digits) - 1 + exponent)


def main(path, extension):
    connection = sqlite3.connect(":memory:")
    connection.execute("PRAGMA encoding = 'UTF-16le'")
    connection.enable_load_extension(True)
    connection.load_extension(extension)
    wrong = rows = 0
    for case in cases_tsv.read_cases(path):
        rows += 1
        # A blob cast to text keeps its bytes as the UTF-16 text.
        income = "NULL" if case.units is None else f"CAST(X'{cases_tsv.utf16le(case.units).hex()}' AS TEXT)"
        sentence = connection.execute(f"SELECT tax_calculator(?, {income})", (case.filing_type,)).fetchone()[0]
        problems = []
        if sentence != (None if case.units is None else case.sentence):
            problems.append(f"tax_calculator gave {sentence!r}")
        if case.units is not None and 1 <= case.filing_type <= 4:
            amounts = ESTIMATE_SENTENCE.fullmatch(case.sentence).groups()
            estimate, amount = connection.execute(
                f"SELECT tax_estimate(?1, {income}), tax_amount(?1, {income})", (case.filing_type,)).fetchone()
            expected = '{{"income":{},"tax":{},"rate_percent":{}}}'.format(
                *(json_number(value) for value in amounts))
            if estimate != expected:
                problems.append(f"tax_estimate gave {estimate!r}")
            if struct.unpack("f", struct.pack("f", amount))[0] != amount or f"{amount:.2f}" != amounts[1]:
                problems.append(f"tax_amount gave {amount!r}")
        elif case.units is not None:
            for function in ("tax_estimate", "tax_amount"):
                try:
                    connection.execute(f"SELECT {function}(?, {income})", (case.filing_type,)).fetchone()
                    problems.append(f"{function} gave no error")
                except sqlite3.OperationalError as error:
                    if f'"{case.filing_type}" is not a filing type' not in str(error):
                        problems.append(f"{function}: {error}")
        if problems:
            wrong += 1
            print(f"line {case.line}: " + "; ".join(problems), file=sys.stderr)
    if rows == 0:
        print("check_cases.py: no rows in the table", file=sys.stderr)
        return 1
    print(f"mod_levorant: {rows - wrong} of {rows} rows of the table as the table says")
    return 1 if wrong else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
    import cases_tsv
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else "mod_levorant"))
