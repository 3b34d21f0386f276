"""Tests of mod_levorant, the SQLite extension, loaded into Python's sqlite3
module and into the sqlite3 shell: every row of the shared table of cases,
numbers as incomes, texts in both encodings, NULLs, the filing-type names,
the JSON of tax_estimate, the REAL of tax_amount, loading and how SQLite
finds the extension by its bare name.

Run with an interpreter whose sqlite3 module can load extensions (Debian's
/usr/bin/python3). LEVORANT_SQLITE_EXTENSION names the built mod_levorant.so,
LEVORANT_SQLITE_SHELL the sqlite3 shell (its tests are skipped without it).
"""

import math
import os
import random
import re
import sqlite3
import struct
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

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_cases import json_number  # noqa: E402  (the release check's form of an amount)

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


def single(value):
    """The single-precision value nearest a double, as a double."""
    return struct.unpack("f", struct.pack("f", value))[0]


FUNCTIONS = ("tax_amount", "tax_estimate", "tax_calculator")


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
        # tax_estimate's JSON writes the sentence's amounts; tax_amount is the
        # tax in single precision, which the sentence writes to the cent.
        for encoding in ("UTF-16le", "UTF-8"):
            connection = connect(encoding)
            for line, filing_type, units, sentence in CASES:
                if units is None:
                    continue
                if encoding == "UTF-16le":
                    income, parameters = utf16_text(units), (filing_type,)
                else:
                    try:
                        income, parameters = "?2", (filing_type, units.decode("utf-16-le"))
                    except UnicodeDecodeError:
                        continue  # a lone surrogate, which UTF-8 cannot hold
                query = (f"SELECT tax_estimate(?1, {income}), tax_estimate(?1, {income}) ->> 'tax',"
                         f" tax_amount(?1, {income})")
                if not 1 <= filing_type <= 4:
                    for function in ("tax_estimate", "tax_amount"):
                        with self.assertRaisesRegex(
                            sqlite3.OperationalError, f'^{function}: "{filing_type}" is not a filing type'
                        ):
                            connection.execute(f"SELECT {function}(?1, {income})", parameters).fetchone()
                    continue
                income_text, tax, rate = SENTENCE_AMOUNTS.search(sentence).groups()
                estimate, tax_number, amount = connection.execute(query, parameters).fetchone()
                where = f"line {line}, {encoding}"
                self.assertEqual(
                    estimate,
                    f'{{"income":{json_number(income_text)},"tax":{json_number(tax)},"rate_percent":{rate}}}',
                    where,
                )
                self.assertEqual(tax_number, float(tax), where)
                self.assertEqual(single(amount), amount, where)
                self.assertEqual(f"{amount:.2f}", tax, where)


class NumbersAsIncomes(unittest.TestCase):
    """An integer income is read as the double nearest it, which its digits
    read as; a finite real as the double itself, which its shortest text
    (Python's repr) reads as; an infinite real from SQLite's text of it,
    'Inf', which holds no number."""

    def check(self, connection, status, value, text):
        got = connection.execute(
            "SELECT tax_calculator(?1, ?2), tax_estimate(?1, ?2), tax_amount(?1, ?2)", (status, value)
        ).fetchone()
        expected = connection.execute(
            "SELECT tax_calculator(?1, ?2), tax_estimate(?1, ?2), tax_amount(?1, ?2)", (status, text)
        ).fetchone()
        self.assertEqual(got, expected, f"{status} {value!r} as {text!r}")
        return got

    def test_known_values(self):
        connection = connect()
        # Its 15-digit text, 100000.0, gave $100000.00 before.
        sentence, _, amount = self.check(connection, 1, 100000.00390625001, "100000.00390625001")
        self.assertIn("$100000.01 is $24000.00", sentence)
        self.assertEqual(amount, single(single(100000.00390625001) * single(0.24)))
        self.assertIn("$16777218.00", self.check(connection, 1, 16777217.000000004, "16777217.000000004")[0])
        self.assertIn("$100000002004087734272.00", self.check(connection, 1, 1e20, "1e20")[0])
        self.assertIn("$0.10 is $0.01", self.check(connection, 1, 0.1, "0.1")[0])
        for value in (math.inf, -math.inf):
            sentence, _, amount = self.check(connection, 1, value, "Inf" if value > 0 else "-Inf")
            self.assertIn("$0.00 is $0.00", sentence)
            self.assertEqual(amount, 0.0)
        # 2^53 + 1 and 2^63 - 1 round to the nearest double, as their digits read.
        for value in (2**53 + 1, 2**63 - 1, -(2**63)):
            self.check(connection, 2, value, str(value))

    def test_generated_numbers(self):
        # Whole dollars, cents, bounds and halfway points of single
        # precision, reals whose 15-digit text is not the double itself,
        # and random bit patterns of finite doubles.
        generator = random.Random(2021)
        values = [generator.randrange(-(10**6), 10**7) for _ in range(300)]
        values += [generator.randrange(-(2**63), 2**63) for _ in range(100)]
        values += [generator.randrange(0, 10**9) / 100 for _ in range(300)]
        values += [bound + delta for bound in (9950, 19900, 523600, 628300) for delta in (-0.5, 0, 0.5, 1)]
        values += [single(generator.uniform(0, 2e6)) + generator.choice((-1, 1)) * 2.0**-30 for _ in range(200)]
        values += [16777217.000000004, 2.0**24 + 1, 1e-3, 5e-324, 1e38, 1e39, -1e39, 1.7976931348623157e308, -0.0]
        while len(values) < 1400:
            value = struct.unpack("d", generator.getrandbits(64).to_bytes(8, "little"))[0]
            if math.isfinite(value):
                values.append(value)
        connection = connect()
        connection.execute("CREATE TABLE incomes(status INTEGER, income)")
        connection.executemany(
            "INSERT INTO incomes VALUES (?, ?)", [(1 + i % 4, value) for i, value in enumerate(values)]
        )
        rows = connection.execute(
            "SELECT status, income, tax_calculator(status, income), tax_estimate(status, income),"
            " tax_amount(status, income), tax_estimate(status, income) ->> 'rate_percent' FROM incomes"
        ).fetchall()
        self.assertEqual(len(rows), len(values))
        for status, income, sentence, estimate, amount, rate in rows:
            text = str(income) if isinstance(income, int) else repr(income)
            expected = connection.execute(
                "SELECT tax_calculator(?1, ?2), tax_estimate(?1, ?2), tax_amount(?1, ?2)", (status, text)
            ).fetchone()
            self.assertEqual((sentence, estimate, amount), expected, f"{status} {income!r}")
            # The tax is the single-precision product of the single-precision
            # income and rate.
            self.assertEqual(amount, single(single(float(income)) * single(rate / 100)), f"{status} {income!r}")


class Texts(unittest.TestCase):
    """A text is read as the library reads SQLite's UTF-16 of it: in a UTF-8
    database the extension reads it in place, which must give what SQLite's
    conversion gives in a UTF-16 database; in a UTF-16 database of either
    byte order the results are handed over in UTF-16, the same texts."""

    TEXTS = [
        "100000", " \t52000.50", "75000\u20ac", "\u20ac75000", "-\u00e95", "7\u00e95", "+.5e3x",
        "1" + "0" * 126, "1" + "0" * 127, "1" + "0" * 128, "0." + "0" * 200 + "1e205", "9" * 400,
        "1\x002", "", "\U0001F4B05", "12\ud7ff", "5" * 127 + "\u00e9",
    ]

    def results(self, encoding, sql_income, parameter):
        connection = connect(encoding)
        return connection.execute(
            f"SELECT tax_calculator(1, {sql_income}), tax_estimate(4, {sql_income}), tax_amount(2, {sql_income})",
            (parameter,),
        ).fetchone()

    def test_utf8_in_place_reads_as_utf16(self):
        for text in self.TEXTS:
            with self.subTest(text=text[:20]):
                utf16 = self.results("UTF-16le", "?1", text)
                self.assertEqual(self.results("UTF-8", "?1", text), utf16)
                self.assertEqual(self.results("UTF-16be", "?1", text), utf16)

    def test_ill_formed_utf8(self):
        # Bytes that are no UTF-8 end a number as any character that is not
        # ASCII does, read in place or (a long text) converted by SQLite.
        for data in (b"12\xff3", b"\xc3", b"9951\xed\xa0\x80", b"\xf0\x9f\x92", b"4\xc0\xaf2", b"3" * 200 + b"\x80"):
            with self.subTest(data=data[:20]):
                ascii_end = next(i for i, byte in enumerate(data) if byte >= 0x80)
                same = data[:ascii_end].decode("ascii") + "\u20ac"
                self.assertEqual(self.results("UTF-8", "CAST(?1 AS TEXT)", data), self.results("UTF-16le", "?1", same))

    def test_blob_reads_as_cast_to_text(self):
        # In a UTF-16 database a BLOB of an odd number of bytes casts to a
        # text without its last byte.
        for encoding, codec in (("UTF-16le", "utf-16-le"), ("UTF-16be", "utf-16-be"), ("UTF-8", "utf-8")):
            connection = connect(encoding)
            for text in ("123", "9951.5", "4" * 300, ""):
                data = text.encode(codec)
                for blob in (data, data + b"\x37", data[:-1]):
                    with self.subTest(encoding=encoding, blob=blob[:12]):
                        got = connection.execute(
                            "SELECT tax_calculator(1, ?1), tax_estimate(1, ?1), tax_amount(1, ?1)", (blob,)
                        ).fetchone()
                        cast = connection.execute(
                            "SELECT tax_calculator(1, CAST(?1 AS TEXT)), tax_estimate(1, CAST(?1 AS TEXT)),"
                            " tax_amount(1, CAST(?1 AS TEXT))",
                            (blob,),
                        ).fetchone()
                        self.assertEqual(got, cast)
        # The case that read 123 before.
        connection = connect("UTF-16le")
        self.assertEqual(connection.execute("SELECT tax_amount(1, x'3100320033')").fetchone()[0], single(1.2))


class Arguments(unittest.TestCase):
    def setUp(self):
        self.connection = connect()

    def one(self, query, *parameters):
        return self.connection.execute(query, parameters).fetchone()[0]

    def test_null_in_null_out(self):
        for filing_type, income in [(None, "1"), (1, None), (None, None), ("bogus", None), (5, None), (None, b"\x01")]:
            for function in FUNCTIONS:
                with self.subTest(function=function, filing_type=filing_type, income=income):
                    self.assertIsNone(self.one(f"SELECT {function}(?, ?)", filing_type, income))

    def test_names_in_any_case(self):
        for number, names in NAMES.items():
            expected = [self.one(f"SELECT {f}(?, '100000')", number) for f in FUNCTIONS]
            for name in names + [str(number)]:
                for spelling in (name, name.upper(), name.title()):
                    with self.subTest(spelling=spelling):
                        for function, sentence in zip(FUNCTIONS, expected):
                            self.assertEqual(self.one(f"SELECT {function}(?, '100000')", spelling), sentence)
        # A real with a whole value is that integer.
        self.assertEqual(self.one("SELECT tax_estimate(2.0, 1)"), self.one("SELECT tax_estimate(2, 1)"))

    def test_not_a_filing_type(self):
        # Named in the error, quoted as the command line quotes a text in its
        # messages, for every function; an integer of the library's range
        # that is no filing type gets its sentence from tax_calculator.
        for value, named in [
            ("married", '"married"'),
            ("single ", '"single "'),
            (" 2", '" 2"'),
            ("02", '"02"'),
            ("", '""'),
            ("5", '"5"'),
            (2.5, '"2.5"'),
            (2**40, '"1099511627776"'),
            (-(2**31) - 1, '"-2147483649"'),
            (b"\x02", "a BLOB"),
            ("sin\x00gle", '"sin\\x00gle"'),
            ('a"b\\c', '"a\\"b\\\\c"'),
            ("\x1b[31mjoint\r\n", '"\\x1B[31mjoint\\r\\n"'),
            ("\u200bsingle\u2028", '"\\u200Bsingle\\u2028"'),
            ("célibataire", '"célibataire"'),
            ("x" * 81, '"' + "x" * 64 + '"... (81 characters)'),
        ]:
            for function in FUNCTIONS:
                with self.subTest(function=function, value=value):
                    with self.assertRaises(sqlite3.OperationalError) as raised:
                        self.one(f"SELECT {function}(?, '1')", value)
                    self.assertIn(f"{function}: {named} is not a filing type", str(raised.exception))
                    self.assertIn("head-of-household", str(raised.exception))
        self.assertIn('"' + "x" * 80 + '" is', self.error("SELECT tax_amount(?, 1)", "x" * 80))

    def error(self, query, *parameters, connection=None):
        with self.assertRaises(sqlite3.OperationalError) as raised:
            (connection or self.connection).execute(query, parameters).fetchone()
        return str(raised.exception)

    def test_error_is_utf8_and_bounded(self):
        # Bytes that are no UTF-8 (which Python's sqlite3 could not decode,
        # raising UnicodeDecodeError instead), in a UTF-8 database, and a
        # huge name, whose message stays short.
        message = self.error("SELECT tax_amount(CAST(x'ff73c3' AS TEXT), 1)")
        self.assertIn('tax_amount: "\\xFFs\\xC3" is not a filing type', message)
        huge = "\u00e9" * 20_000_000
        message = self.error("SELECT tax_estimate(?, 1)", huge)
        self.assertIn('"' + "\u00e9" * 64 + '"... (20000000 characters) is not a filing type', message)
        self.assertLess(len(message), 400)
        # In a UTF-16 database a lone surrogate, which SQLite's UTF-8 of it
        # keeps as the three bytes of its code point, no UTF-8.
        connection = connect("UTF-16le")
        message = self.error("SELECT tax_calculator(CAST(x'00d8' AS TEXT), 1)", connection=connection)
        self.assertIn('tax_calculator: "\\xED\\xA0\\x80" is not a filing type', message)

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
    def test_again_on_the_same_connection(self):
        # While a statement runs (its own SELECT load_extension) SQLite
        # refuses to replace a function; the extension finds its own there
        # and the load succeeds. Between statements SQLite replaces them.
        for encoding in ("UTF-8", "UTF-16le"):
            connection = connect(encoding)
            connection.enable_load_extension(True)
            for _ in range(2):
                self.assertEqual(connection.execute("SELECT load_extension(?)", (str(EXTENSION),)).fetchone(), (None,))
            connection.load_extension(str(EXTENSION))
            self.assertEqual(
                connection.execute("SELECT tax_amount(1, 1), tax_estimate(1, 1) ->> 'tax'").fetchone(), (single(0.1), 0.1)
            )

    def test_a_function_of_the_same_name_in_use(self):
        # Not the extension's: the load fails with SQLite's reason, as the
        # extension cannot register its own in its place.
        connection = connect()
        connection.create_function("tax_amount", 2, lambda filing_type, income: -1.0)
        connection.enable_load_extension(True)
        with self.assertRaisesRegex(sqlite3.OperationalError, "initialization: .*active statements"):
            connection.execute("SELECT load_extension(?)", (str(EXTENSION),)).fetchone()
        self.assertEqual(connection.execute("SELECT tax_amount(1, 1)").fetchone()[0], -1.0)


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
