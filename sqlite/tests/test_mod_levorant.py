"""Tests of mod_levorant, the SQLite extension, loaded into Python's sqlite3
module and into the sqlite3 shell: every row of the shared table of cases,
numbers as incomes, NULLs, the filing-type names, the JSON of tax_estimate
and how SQLite finds the extension by its bare name.

Run with an interpreter whose sqlite3 module can load extensions (Debian's
/usr/bin/python3). LEVORANT_SQLITE_EXTENSION names the built mod_levorant.so,
LEVORANT_SQLITE_SHELL the sqlite3 shell (its tests are skipped without it).
"""

import math
import os
import random
import re
import sqlite3
import subprocess
import sys
import unittest
from pathlib import Path

EXTENSION = Path(os.environ["LEVORANT_SQLITE_EXTENSION"])
SHELL = os.environ.get("LEVORANT_SQLITE_SHELL")
REPOSITORY = Path(__file__).resolve().parents[2]
CASES_TSV = REPOSITORY / "tests" / "data" / "cases.tsv"
CASE_ESTIMATE_SQL = REPOSITORY / "benchmarks" / "sqlite_case_estimate.sql"
sys.path.insert(0, str(REPOSITORY / "tests" / "data"))
import cases_tsv  # noqa: E402  (the table's reader)

SENTENCE_AMOUNTS = re.compile(r"yearly income of \$(\S+) is \$(\S+) with a (\S+) % tax")
# The names of each filing type, besides its number, as the command line takes them.
NAMES = {
    1: ["single"],
    2: ["joint", "married-jointly"],
    3: ["separate", "married-separately"],
    4: ["head", "head-of-household"],
}


def read_cases():
    """The table's rows as (line, filing type, UTF-16LE income or None, sentence)."""
    return [(case.line, case.filing_type, None if case.units is None else cases_tsv.utf16le(case.units),
             case.sentence) for case in cases_tsv.read_cases(CASES_TSV)]


CASES = read_cases()


def json_number(amount):
    """An amount of a sentence as tax_estimate's JSON writes it."""
    return {"inf": "9e999", "-inf": "-9e999"}.get(amount, amount)


def connect(encoding="UTF-8"):
    connection = sqlite3.connect(":memory:")
    # Before anything is stored, so the database has this text encoding.
    connection.execute(f"PRAGMA encoding = '{encoding}'")
    connection.enable_load_extension(True)
    connection.load_extension(str(EXTENSION))
    connection.enable_load_extension(False)
    return connection


def utf16_text(units):
    """SQL for a text of these UTF-16LE code units in a UTF-16le database: a
    blob literal cast to text keeps its bytes as the text (lone surrogates
    too), where a bound blob would be read as UTF-8."""
    return "NULL" if units is None else f"CAST(X'{units.hex()}' AS TEXT)"


class SharedTable(unittest.TestCase):
    """Every row of tests/data/cases.tsv, in a UTF-16 database, and in a
    UTF-8 database for the rows that UTF-8 can hold."""

    def setUp(self):
        self.assertTrue(CASES, "the table of cases is empty")

    def test_sentences_in_utf16_database(self):
        connection = connect("UTF-16le")
        for line, filing_type, units, sentence in CASES:
            got = connection.execute(f"SELECT tax_calculator(?, {utf16_text(units)})", (filing_type,)).fetchone()[0]
            # An SQL NULL income gives NULL, not the library's sentence for none.
            self.assertEqual(got, None if units is None else sentence, f"line {line}")

    def test_sentences_in_utf8_database(self):
        connection = connect("UTF-8")
        rows = 0
        for line, filing_type, units, sentence in CASES:
            try:
                income = None if units is None else units.decode("utf-16-le")
            except UnicodeDecodeError:
                continue  # a lone surrogate, which UTF-8 cannot hold
            rows += 1
            got = connection.execute("SELECT tax_calculator(?, ?)", (filing_type, income)).fetchone()
            self.assertEqual(got[0], None if income is None else sentence, f"line {line}")
        self.assertGreater(rows, len(CASES) * 9 // 10)

    def test_estimates_are_the_sentences_numbers(self):
        connection = connect("UTF-16le")
        for line, filing_type, units, sentence in CASES:
            if units is None:
                continue
            income = utf16_text(units)
            query = f"SELECT tax_estimate(?1, {income}), tax_estimate(?1, {income}) ->> 'tax'"
            if not 1 <= filing_type <= 4:
                with self.assertRaisesRegex(sqlite3.OperationalError, f"'{filing_type}' is not a filing type"):
                    connection.execute(query, (filing_type,)).fetchone()
                continue
            income, tax, rate = SENTENCE_AMOUNTS.search(sentence).groups()
            estimate, tax_number = connection.execute(query, (filing_type,)).fetchone()
            self.assertEqual(
                estimate,
                f'{{"income":{json_number(income)},"tax":{json_number(tax)},"rate_percent":{rate}}}',
                f"line {line}",
            )
            self.assertEqual(tax_number, float(tax), f"line {line}")


class NumbersAsIncomes(unittest.TestCase):
    """An integer or a real income reads as SQLite's own text of it."""

    def test_known_texts(self):
        connection = connect()
        for value, text in [
            (10**20 * 1.0, "1.0e+20"),
            (0.1, "0.1"),
            (9951, "9951"),
            (-5000, "-5000"),
            (2**63 - 1, "9223372036854775807"),
        ]:
            with self.subTest(value=value):
                got, cast = connection.execute(
                    "SELECT tax_calculator(1, ?), CAST(? AS TEXT)", (value, value)
                ).fetchone()
                self.assertEqual(cast, text)
                self.assertEqual(got, connection.execute("SELECT tax_calculator(1, ?)", (text,)).fetchone()[0])
        sentence = connection.execute("SELECT tax_calculator(1, 1e20)").fetchone()[0]
        self.assertIn("$100000002004087734272.00", sentence)
        sentence = connection.execute("SELECT tax_calculator(1, 0.1)").fetchone()[0]
        self.assertIn("$0.10 is $0.01", sentence)

    def test_generated_numbers(self):
        # Whole dollars, cents, bounds and halfway points of single
        # precision, and reals whose 15-digit text is not the double itself.
        generator = random.Random(2021)
        values = [generator.randrange(-(10**6), 10**7) for _ in range(500)]
        values += [generator.randrange(0, 10**9) / 100 for _ in range(500)]
        values += [bound + delta for bound in (9950, 19900, 523600, 628300) for delta in (-0.5, 0, 0.5, 1)]
        values += [16777217.000000004, 2.0**24 + 1, 1e-3, 1e38, 1e39, -1e39, math.inf, -math.inf, -0.0]
        connection = connect()
        connection.execute("CREATE TABLE incomes(status INTEGER, income)")
        connection.executemany(
            "INSERT INTO incomes VALUES (?, ?)", [(1 + i % 4, value) for i, value in enumerate(values)]
        )
        rows = connection.execute(
            "SELECT status, income, tax_calculator(status, income), tax_calculator(status, CAST(income AS TEXT)),"
            " tax_estimate(status, income) ->> 'tax' FROM incomes"
        ).fetchall()
        self.assertEqual(len(rows), len(values))
        for status, income, sentence, from_text, tax in rows:
            self.assertEqual(sentence, from_text, f"{status} {income!r}")
            self.assertEqual(tax, float(SENTENCE_AMOUNTS.search(sentence).group(2)), f"{status} {income!r}")


class Arguments(unittest.TestCase):
    def setUp(self):
        self.connection = connect()

    def one(self, query, *parameters):
        return self.connection.execute(query, parameters).fetchone()[0]

    def test_null_in_null_out(self):
        for filing_type, income in [(None, "1"), (1, None), (None, None), ("bogus", None), (5, None), (None, b"\x01")]:
            for function in ("tax_calculator", "tax_estimate"):
                with self.subTest(function=function, filing_type=filing_type, income=income):
                    self.assertIsNone(self.one(f"SELECT {function}(?, ?)", filing_type, income))

    def test_names_in_any_case(self):
        for number, names in NAMES.items():
            expected = [self.one(f"SELECT {f}(?, '100000')", number) for f in ("tax_calculator", "tax_estimate")]
            for name in names + [str(number)]:
                for spelling in (name, name.upper(), name.title()):
                    with self.subTest(spelling=spelling):
                        for function, sentence in zip(("tax_calculator", "tax_estimate"), expected):
                            self.assertEqual(self.one(f"SELECT {function}(?, '100000')", spelling), sentence)
        # A real with a whole value is that integer.
        self.assertEqual(self.one("SELECT tax_estimate(2.0, 1)"), self.one("SELECT tax_estimate(2, 1)"))

    def test_not_a_filing_type(self):
        # Named in the error, for both functions; an integer of the library's
        # range that is no filing type gets its sentence from tax_calculator.
        for value, named in [
            ("married", "'married'"),
            ("single ", "'single '"),
            (" 2", "' 2'"),
            ("02", "'02'"),
            ("", "''"),
            ("5", "'5'"),
            (2.5, "'2.5'"),
            (2**40, "'1099511627776'"),
            (-(2**31) - 1, "'-2147483649'"),
            (b"\x02", "a BLOB"),
        ]:
            for function in ("tax_calculator", "tax_estimate"):
                with self.subTest(function=function, value=value):
                    with self.assertRaises(sqlite3.OperationalError) as raised:
                        self.one(f"SELECT {function}(?, '1')", value)
                    self.assertIn(f"{function}: {named} is not a filing type", str(raised.exception))
                    self.assertIn("head-of-household", str(raised.exception))
        self.assertEqual(
            self.one("SELECT tax_calculator(-2147483648, '1')"),
            "The filing type -2147483648 is not one of 1 (single), 2 (married filing jointly),"
            " 3 (married filing separately) or 4 (head of household).",
        )

    def test_json(self):
        self.assertEqual(self.one("SELECT tax_estimate(2, '100000') ->> 'tax'"), 22000.0)
        self.assertEqual(self.one("SELECT typeof(tax_estimate('joint', '9950.5') ->> 'rate_percent')"), "real")
        self.assertEqual(self.one("SELECT tax_estimate(1, '1e39') ->> 'income'"), math.inf)
        self.assertEqual(self.one("SELECT tax_estimate(1, '-1e39') ->> 'tax'"), -math.inf)
        self.assertEqual(self.one("SELECT json_valid(tax_estimate(1, '-1e39'))"), 1)
        # Marked as JSON, so it nests as an object and not as a string.
        self.assertEqual(
            self.one("SELECT json_object('estimate', tax_estimate(1, '9951'))"),
            '{"estimate":{"income":9951.00,"tax":1194.12,"rate_percent":12.00}}',
        )
        self.assertEqual(self.one("SELECT json_array(tax_estimate(1, '1')) ->> '$[0].tax'"), 0.1)

    def test_deterministic_and_innocuous(self):
        # A generated column and an index on an expression take only
        # deterministic functions; with trusted_schema off, a schema may use
        # only innocuous ones.
        self.connection.execute("PRAGMA trusted_schema = OFF")
        self.connection.execute(
            "CREATE TABLE incomes(status, income, estimate AS (tax_estimate(status, income)))"
        )
        self.connection.execute("CREATE INDEX by_sentence ON incomes(tax_calculator(status, income))")
        self.connection.execute("INSERT INTO incomes VALUES (1, 9951), (2, '100000')")
        self.assertEqual(self.one("SELECT sum(estimate ->> 'tax') FROM incomes"), 1194.12 + 22000.0)


class CaseForm(unittest.TestCase):
    """The estimate written by hand as an SQL CASE, which the benchmark
    measures against: its bounds and rates are the library's, which every
    bound and bound plus one of the table shows, and it still goes wrong
    where single precision and the cents matter."""

    def test_bounds_and_rates_are_the_librarys(self):
        connection = connect()
        connection.execute("CREATE TABLE incomes(status INTEGER, income REAL)")
        whole = [
            (filing_type, int(units.decode("utf-16-le")))
            for _, filing_type, units, _ in CASES
            if 1 <= filing_type <= 4 and units is not None and re.fullmatch(rb"(\d\0){1,7}", units)
        ]
        self.assertGreater(len(whole), 4 * 12)
        connection.executemany("INSERT INTO incomes VALUES (?, ?)", whole)
        connection.executescript(CASE_ESTIMATE_SQL.read_text(encoding="utf-8"))
        differ = connection.execute(
            "SELECT status, income, rate_percent, tax_estimate(status, income) ->> 'rate_percent'"
            " FROM case_estimates WHERE rate_percent != tax_estimate(status, income) ->> 'rate_percent'"
        ).fetchall()
        self.assertEqual(differ, [])

    def test_a_row_it_gets_wrong(self):
        # The row that the manual shows.
        connection = connect()
        connection.execute("CREATE TABLE incomes(status INTEGER, income REAL)")
        connection.execute("INSERT INTO incomes VALUES (1, 523600.02)")
        connection.executescript(CASE_ESTIMATE_SQL.read_text(encoding="utf-8"))
        self.assertEqual(
            connection.execute("SELECT tax, tax_estimate(status, income) ->> 'tax' FROM case_estimates").fetchone(),
            (193732.01, 193732.02),
        )


class Loading(unittest.TestCase):
    def test_again_while_a_statement_runs(self):
        # SQLite refuses to replace a function while a statement runs; the
        # entry point hands its reason on.
        connection = connect()
        connection.enable_load_extension(True)
        with self.assertRaisesRegex(sqlite3.OperationalError, "initialization: .*active statements"):
            connection.execute("SELECT load_extension(?)", (str(EXTENSION),)).fetchone()
        connection.load_extension(str(EXTENSION))  # between statements it may
        self.assertEqual(connection.execute("SELECT tax_estimate(1, 1) ->> 'tax'").fetchone()[0], 0.1)


@unittest.skipUnless(SHELL, "no sqlite3 shell (LEVORANT_SQLITE_SHELL)")
class Shell(unittest.TestCase):
    def run_shell(self, *arguments, script="", environment=None):
        result = subprocess.run(
            [SHELL, "-batch", "-bail", ":memory:", *arguments],
            input=script,
            capture_output=True,
            text=True,
            env=environment,
            check=False,
        )
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_every_row_through_the_shell(self):
        lines = ["PRAGMA encoding = 'UTF-16le';", f".load {EXTENSION}", ".nullvalue NULL"]
        for _, filing_type, units, _ in CASES:
            lines.append(f"SELECT tax_calculator({filing_type}, {utf16_text(units)});")
        output = self.run_shell(script="\n".join(lines) + "\n").splitlines()
        self.assertEqual(output, ["NULL" if units is None else sentence for _, _, units, sentence in CASES])

    def test_loaded_by_bare_name(self):
        # As an installed module in the library directory is: found by the
        # dynamic loader, with the entry point SQLite derives itself.
        environment = dict(os.environ, LD_LIBRARY_PATH=str(EXTENSION.parent))
        expected = "The income taxes on a yearly income of $100000.00 is $22000.00 with a 22.00 % tax bracket rate.\n"
        query = "SELECT tax_calculator(2, 100000);"
        self.assertEqual(self.run_shell(".load mod_levorant", query, environment=environment), expected)
        self.assertEqual(
            self.run_shell(script=f"SELECT load_extension('mod_levorant') IS NULL;\n{query}\n", environment=environment),
            "1\n" + expected,
        )
        program = (
            "import sqlite3\n"
            "c = sqlite3.connect(':memory:')\n"
            "c.enable_load_extension(True)\n"
            "c.load_extension('mod_levorant')\n"
            "print(c.execute(\"SELECT tax_estimate('joint', 100000)\").fetchone()[0])\n"
        )
        result = subprocess.run(
            [sys.executable, "-c", program], capture_output=True, text=True, env=environment, check=False
        )
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(result.stdout, '{"income":100000.00,"tax":22000.00,"rate_percent":22.00}\n')


if __name__ == "__main__":
    unittest.main()
