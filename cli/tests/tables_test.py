"""Tables in and out of the levorant host (--input=csv|tsv|jsonl), checked from the outside.

    python3 tables_test.py LEVORANT [--emulator=EMULATOR]

EMULATOR is the cross-compiling emulator with its arguments separated by '|'
(empty natively), as for cli_batch_test.py.

The estimates are checked to the cent against tests/data/make_cases.py, which
computes each sentence with Python's own arithmetic; the tables are written
and read back with Python's csv and json modules.
"""
import argparse
import csv
import decimal
import io
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest

import docs_example
from host_run import run_host

_parser = argparse.ArgumentParser()
_parser.add_argument("levorant")
_parser.add_argument("--emulator", default="")
_args = _parser.parse_args()
LEVORANT = _args.levorant
EMULATOR = [a for a in _args.emulator.split("|") if a]
# Generated tables: fewer under an emulator, where each run takes a second.
TRIALS = 3 if EMULATOR else 8

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data"))
import cases_tsv  # noqa: E402
import make_cases  # noqa: E402  (the independent oracle)

SENTENCE = re.compile(
    r"The income taxes on a yearly income of \$(-?(?:\d+\.\d\d|inf)) is \$(-?(?:\d+\.\d\d|inf))"
    r" with a (\d+\.\d\d) % tax bracket rate\.")
ESTIMATE = ["income_dollars", "tax_dollars", "rate_percent"]
TYPES = {"1": 1, "single": 1, "2": 2, "joint": 2, "married-jointly": 2, "3": 3, "separate": 3,
         "married-separately": 3, "4": 4, "head": 4, "head-of-household": 4}


def not_object(text, key="line_text", names=ESTIMATE):
    """A JSON line that is not an object, as JSON Lines output writes it."""
    return json.dumps({key: text, **dict.fromkeys(names)}, ensure_ascii=False,
                      separators=(",", ":"))


def run(args, stdin=b""):
    return run_host(EMULATOR, LEVORANT, args, stdin)


def messages(data):
    return data.decode("utf-8").replace("\r\n", "\n").split("\n")[:-1]


def oracle(filing, income):
    """The estimate's three fields as the sentence shows them, or None for a
    filing type that is not one."""
    filing_type = TYPES.get(filing.lower())
    if filing_type is None:
        return None
    return SENTENCE.fullmatch(make_cases.sentence(filing_type, income)).groups()


def json_amount(text):
    """A JSON amount as the sentence shows it: 1e999 is the infinity, and an
    amount of 2^63 or more in magnitude, and only such, has an exponent (its
    exact digits, which pandas 1.5 reads as a number). A CSV or TSV amount
    is the sentence's own text."""
    if text in ("1e999", "-1e999"):
        return text[:-5] + "inf"
    if text in ("", "inf", "-inf"):
        return text
    value = decimal.Decimal(text)
    assert ("e" in text) == (abs(value) >= 2**63), text
    return format(value, ".2f") if "e" in text else text


def read_output(form, data):
    """The output's rows as lists of texts (the header first for csv and tsv)."""
    text = data.decode("utf-8")
    if form == "csv":
        return list(csv.reader(io.StringIO(text, newline="")))
    if form == "tsv":
        return [line.split("\t") for line in text.split("\n")[:-1]]
    # Numbers as the text they stand as.
    return [json.loads(line, parse_float=str, parse_int=str) for line in text.split("\n")[:-1]]


# The worked table: a quoted name with a comma, a doubled quote and a line
# break, filing types as numbers and names in mixed case, bad rows. Each row:
# id, name, status, income; None marks a row that is bad for that reason.
ROWS = [
    ("1", "Smith, Jo", "joint", "100000"),
    ("2", 'Ann "Nan" Lee', "HEAD", "52500.75"),
    ("3", "Bob\nBuilder", "married", "5000"),            # no such filing type
    ("4", "Cy", "Married-Separately", "209425.01"),
    ("5", "Di", "1", "1e999"),                           # infinite amounts
    ("6", "Ed", "Single", "-5000"),
    ("7", "Flo", "4", "9950.5"),
]
BAD_STATUS = {"3"}


def csv_table(crlf=True):
    out = io.StringIO(newline="")
    writer = csv.writer(out, lineterminator="\r\n" if crlf else "\n")
    writer.writerow(["id", "name", "status", "income"])
    writer.writerows(ROWS)
    return "\ufeff" + out.getvalue()


class WorkedTable(unittest.TestCase):
    """The worked table in every input form, converted to every output form."""

    def inputs(self):
        short = '8,"Gus"\r\n'  # fewer fields than the header
        csv_text = csv_table() + short
        tsv_text = "\ufeffid\tname\tstatus\tincome\r\n" + "".join(
            "\t".join(row).replace("\n", " ") + "\r\n" for row in ROWS) + "8\tGus\r\n"
        jsonl_text = "".join(json.dumps(
            {"id": int(row[0]), "name": row[1], "status": row[2],
             "income": row[3]}) + "\n" for row in ROWS[:4])
        # An income as a JSON number is read as its text as it stands.
        jsonl_text += '{"id":5,"name":"Di","status":1,"income":1e999}\n'
        jsonl_text += "".join(json.dumps({"id": int(r[0]), "name": r[1], "status": r[2],
                                          "income": r[3]}) + "\n" for r in ROWS[5:])
        jsonl_text += '{"id":8,"name":"Gus"}\n'
        return {"csv": csv_text, "tsv": tsv_text, "jsonl": jsonl_text}

    def test_every_row_in_its_place_right_to_the_cent(self):
        for source, text in self.inputs().items():
            # The lines of the bad rows: the status, and the short row.
            status_line = {"csv": 4, "tsv": 4, "jsonl": 3}[source]
            short_line = {"csv": 10, "tsv": 9, "jsonl": 8}[source]
            for form in ("csv", "tsv", "jsonl"):
                with self.subTest(source=source, form=form):
                    result = run([f"--input={source}", f"--format={form}",
                                  "--filing-column=status"], text.encode())
                    self.assertEqual(result.returncode, 1)
                    reports = messages(result.stderr)
                    # TSV out cannot hold the line break of a name: said too.
                    self.assertEqual(len(reports), 2 + (form == "tsv" and source != "tsv"),
                                     reports)
                    self.assertTrue(reports[0].startswith(
                        f'levorant: line {status_line}: filing type "married" is not one'),
                        reports)
                    self.assertTrue(reports[-1].startswith(f"levorant: line {short_line}: "),
                                    reports)
                    self.check(source, form, read_output(form, result.stdout))

    def check(self, source, form, rows):
        if form != "jsonl":
            self.assertEqual(rows[0], ["id", "name", "status", "income"] + ESTIMATE)
            rows = [dict(zip(rows[0], row)) for row in rows[1:]]
        self.assertEqual(len(rows), len(ROWS) + 1)
        for (id_, name, status, income), row in zip(ROWS, rows):
            if source == "tsv":
                name = name.replace("\n", " ")
            elif form == "tsv":
                name = name.replace("\n", "\\n")
            # Every column as it came (a JSON number's text for JSON Lines).
            self.assertEqual(str(row["id"]), id_)
            self.assertEqual(row["name"], name)
            self.assertEqual(str(row["status"]), status)
            self.assertEqual(str(row["income"]), income)
            expected = oracle(status, income)
            got = tuple(row[key] if row[key] is None else json_amount(row[key]) for key in ESTIMATE)
            if expected is None:
                self.assertEqual(got, (None,) * 3 if form == "jsonl" else ("",) * 3)
            else:
                self.assertEqual(got, expected)
        short = rows[-1]
        self.assertEqual(str(short["id"]), "8")
        self.assertEqual(short["name"], "Gus")
        self.assertEqual(tuple(short.get(key) for key in ESTIMATE),
                         (None,) * 3 if form == "jsonl" else ("",) * 3)

    def test_sentences_one_per_row(self):
        result = run(["--input=csv", "--format=sentence", "--filing-column=status"],
                     csv_table().encode())
        self.assertEqual(result.returncode, 1)
        lines = result.stdout.decode().split("\n")[:-1]
        self.assertEqual(len(lines), len(ROWS))
        for (_, _, status, income), line in zip(ROWS, lines):
            expected = oracle(status, income)
            self.assertEqual(SENTENCE.fullmatch(line).groups() if line else None, expected)

    def test_one_filing_type_for_every_row(self):
        result = run(["--input=csv", "head"], csv_table(crlf=False).encode())
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        rows = read_output("csv", result.stdout)
        self.assertEqual([tuple(row[4:]) for row in rows[1:]],
                         [oracle("head", row[3]) for row in ROWS])


def random_text(rng):
    pieces = ["a", "Z", " ", ",", '"', "\r\n", "\n", "\r", "\t", "é", "€", "😀", "\\", "'", "x" * 40]
    return "".join(rng.choice(pieces) for _ in range(rng.randrange(0, 8)))


def random_income(rng):
    return rng.choice([str(rng.randrange(-10**6, 10**7)), "%.2f" % rng.uniform(0, 700000),
                       "%de%d" % (rng.randrange(1, 99), rng.randrange(0, 6)), "9950", "9951",
                       "523600.01", "1e999", "-0", "abc", "50,000", " 7 ", ""])


class Generated(unittest.TestCase):
    """Tables that Python's writers make, of every kind of field: each value
    comes back as it went in, followed by the oracle's estimate."""

    def test_csv_fields_of_every_kind(self):
        rng = random.Random(19)
        for trial in range(TRIALS):
            header = ["note", "income", "other"]
            rows = [[random_text(rng), random_income(rng), random_text(rng)]
                    for _ in range(rng.randrange(1, 80))]
            out = io.StringIO(newline="")
            # Python's writer quotes a field with a carriage return only when
            # its line terminator holds one (RFC 4180 wants it quoted always):
            # LF line ends with every field quoted.
            quoting = rng.choice([csv.QUOTE_MINIMAL, csv.QUOTE_ALL])
            ending = rng.choice(["\r\n", "\n"]) if quoting == csv.QUOTE_ALL else "\r\n"
            csv.writer(out, lineterminator=ending, quoting=quoting).writerows([header] + rows)
            with self.subTest(trial=trial):
                result = run(["--input=csv", "2"], out.getvalue().encode())
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                got = read_output("csv", result.stdout)
                self.assertEqual(got[0], header + ESTIMATE)
                self.assertEqual(got[1:], [row + list(oracle("2", row[1])) for row in rows])

    def test_csv_rows_come_out_byte_for_byte(self):
        # Each field made with the form it comes out in: a quoted field stays
        # as it came, an unquoted one is quoted only where CSV needs it (a
        # quote in it); the fields of a row past the header's last column
        # join it, quoted. Rows as they came are copied whole, the others
        # written field by field: the bytes must be the same either way,
        # wherever the quotes, carriage returns and line ends fall in the
        # reader's blocks. A field with text after its closing quote makes
        # its row bad, the field kept as it stands.
        rng = random.Random(21)

        def plain():
            pieces = ["x" * rng.randrange(0, 40), 'q"q', "\u00e9", " ", ""]
            value = "".join(rng.choice(pieces) for _ in range(rng.randrange(0, 3)))
            if value.startswith('"'):
                value = "y" + value
            return value, '"' + value.replace('"', '""') + '"' if '"' in value else value, False

        def quoted():
            pieces = [",", '""', "\r\n", "\n", "\r", "x" * rng.randrange(0, 40), "\u20ac"]
            raw = '"' + "".join(rng.choice(pieces) for _ in range(rng.randrange(0, 4))) + '"'
            if rng.random() < 0.1:  # text after the closing quote
                raw += "c"
                return raw, '"' + raw.replace('"', '""') + '"', True
            return raw, raw, False

        def income():
            value = random_income(rng)
            if rng.random() < 0.3:
                value = value[:1] + '"' + value[1:]  # a doubled quote, unquoted in place
            if rng.random() < 0.5 or "," in value or '"' in value:
                raw = '"' + value.replace('"', '""') + '"'
                return value, raw, raw
            return value, value, value

        header = ["note", "income", "other"]
        for trial in range(TRIALS):
            text, bad = ",".join(header) + "\n", False
            expected = [",".join(header + ESTIMATE) + "\n"]
            for _ in range(rng.randrange(1, 300)):
                value, raw, out = income()
                fields = [rng.choice([plain, quoted])(), (raw, out, False),
                          rng.choice([plain, quoted])()]
                count = rng.choice([len(header)] * 8 + [1, 2, 4])
                fields = (fields + [plain() for _ in range(count)])[:count]
                if count == 1 and fields[0][0] == "":
                    continue  # a blank line, which is no row
                text += ",".join(raw for raw, _, _ in fields) + rng.choice(["\n", "\r\n", "\r"])
                row = ",".join(out for _, out, _ in fields) + "," * max(0, len(header) - count)
                if count > len(header):
                    # The fields past the header's last but one, with their
                    # commas, as they stand: the last column, quoted.
                    last = len(header) - 1
                    rest = ",".join(raw for raw, _, _ in fields[last:])
                    row = ",".join(out for _, out, _ in fields[:last] + [
                        (None, '"' + rest.replace('"', '""') + '"', False)])
                if count == len(header) and not any(stray for _, _, stray in fields):
                    row += "," + ",".join(oracle("2", value))
                else:
                    row += ",,,"
                    bad = True
                expected.append(row + "\n")
            with self.subTest(trial=trial):
                result = run(["--input=csv", "2"], text.encode())
                self.assertEqual(result.returncode, 1 if bad else 0, result.stderr)
                self.assertEqual(result.stdout.decode(), "".join(expected))

    def test_csv_records_as_pythons_csv_reads_them(self):
        # Python's csv as the reference for the records of well-formed CSV:
        # fields bare or quoted (holding commas, quotes and line breaks of
        # every kind), lines ending with LF, CRLF or a lone CR, blank lines.
        # Each record the reference reads (a blank line is none) is a row of
        # the same values, in order.
        rng = random.Random(26)

        def field():
            if rng.random() < 0.5:
                return "".join(rng.choice("ab é") for _ in range(rng.randrange(0, 4)))
            value = "".join(rng.choice(["a", ",", '"', "\r", "\n", "\r\n", " "])
                            for _ in range(rng.randrange(0, 5)))
            return '"' + value.replace('"', '""') + '"'

        for trial in range(TRIALS * 4):
            text = "a,b,income\n"
            for _ in range(rng.randrange(1, 60)):
                if rng.random() < 0.15:
                    text += rng.choice(["\n", "\r\n"]) if not text.endswith("\r") else "\r"
                    continue
                fields = [field() for _ in range(rng.randrange(1, 5))]
                if fields == [""]:
                    fields = ["x"]
                text += ",".join(fields) + rng.choice(["\n", "\r\n", "\r"])
                if text.endswith("\r") and rng.random() < 0.3:
                    text = text[:-1]  # the last record without its line end
                    break
            expected = [row for row in csv.reader(io.StringIO(text, newline=""))][1:]
            expected = [row for row in expected if row]
            with self.subTest(trial=trial, text=text):
                result = run(["--input=csv", "--format=jsonl", "1"], text.encode())
                got = [list(json.loads(line).values())[:-3]
                       for line in result.stdout.decode().split("\n")[:-1]]
                self.assertEqual(got, expected)

    def test_json_lines_of_every_kind(self):
        rng = random.Random(20)
        for trial in range(TRIALS):
            lines = []
            for _ in range(rng.randrange(1, 80)):
                income = random_income(rng)
                value = {"note": random_text(rng), "nested": {"a": [1, random_text(rng), None]},
                         "income": income}
                text = json.dumps(value, ensure_ascii=rng.random() < 0.5)
                if rng.random() < 0.3 and re.fullmatch(r"-?\d+(\.\d+)?(e\d+)?", income):
                    # The income as a JSON number: its text as it stands.
                    text = text.replace('"income": "%s"' % income, '"income": ' + income)
                lines.append(text)
            with self.subTest(trial=trial):
                result = run(["--input=jsonl", "3"], "\n".join(lines).encode())
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                got = read_output("jsonl", result.stdout)
                self.assertEqual(len(got), len(lines))
                for line, row in zip(lines, got):
                    expected = json.loads(line, parse_float=str, parse_int=str)
                    estimate = tuple(json_amount(row.pop(key)) for key in ESTIMATE)
                    self.assertEqual(row, expected)
                    self.assertEqual(estimate, oracle("3", str(expected["income"])))


class Faults(unittest.TestCase):
    def test_bad_rows_are_kept_and_reported(self):
        cases = [
            # input form, table, the output, the reports
            ("csv", 'a,income\n1,5\n2,"open\n3,7\n',
             "a,income,income_dollars,tax_dollars,rate_percent\n1,5,5.00,0.50,10.00\n"
             '2,"open\n3,7\n",,,\n',
             [r'levorant: line 3: "2,\"open\n3,7\n" ends inside a quoted field']),
            ("csv", "a,income\n1,2,3\n5\n",
             'a,income,income_dollars,tax_dollars,rate_percent\n1,"2,3",,,\n5,,,,\n',
             ['levorant: line 2: "1,2,3" has 3 fields where the header has 2',
              'levorant: line 3: "5" has 1 field where the header has 2']),
            # Text after a closing quote: CSV's readers disagree on the value
            # (Python's csv reads ab), so the row is bad, its field kept as it
            # stands, quotes and all, and quoted for the writer's readers.
            ("csv", 'a,income\n"a"b,5\n1,"5"0\n',
             'a,income,income_dollars,tax_dollars,rate_percent\n"""a""b",5,,,\n1,"""5""0",,,\n',
             [r'levorant: line 2: "\"a\"b,5" has text after the closing quote of a field, which'
              r' readers of CSV read differently: the field is kept as it stands',
              r'levorant: line 3: "1,\"5\"0" has text after the closing quote of a field, which'
              r' readers of CSV read differently: the field is kept as it stands']),
            ("jsonl", '[1]\n{"income":null}\n{"x":1}\n{"income":"1"} x\n',
             not_object("[1]") + '\n'
             '{"income":null,"income_dollars":null,"tax_dollars":null,"rate_percent":null}\n'
             '{"x":1,"income_dollars":null,"tax_dollars":null,"rate_percent":null}\n'
             + not_object('{"income":"1"} x') + '\n',
             ['levorant: line 1: "[1]" is not a JSON object',
              r'levorant: line 2: "{\"income\":null}" has under "income" neither a string nor a number',
              r'levorant: line 3: "{\"x\":1}" has no key "income"',
              r'levorant: line 4: "{\"income\":\"1\"} x" is not a JSON object']),
            # TSV cannot hold a line break: written as \n, and said.
            ("csv", 'a,income\n"x\ny\tz",5\n',
             None, [r'levorant: line 2: "\"x\ny\tz\",5" holds a tab or a line break, which TSV'
                    r' cannot hold: written as \t, \n or \r']),
        ]
        for source, table, output, reports in cases:
            with self.subTest(table=table):
                args = [f"--input={source}", "1"] + (["--format=tsv"] if output is None else [])
                result = run(args, table.encode())
                self.assertEqual(result.returncode, 1)
                if output is None:
                    self.assertEqual(result.stdout.decode().split("\n")[1], "x\\ny\\tz\t5\t5.00\t0.50\t10.00")
                else:
                    self.assertEqual(result.stdout.decode(), output)
                self.assertEqual(messages(result.stderr), reports)

    def test_notes_leave_the_status_alone(self):
        # Well formed but easy to misread: the row is estimated, written
        # losslessly, and noted on standard error with its line; exit 0.
        # JSON output is always valid UTF-8; CSV and TSV keep the bytes.
        cases = [
            # A later key named as an estimate's member keeps its value under
            # a free name; the members stay as line 1 fixed them.
            ("jsonl", "jsonl", '{"id":1,"income":"100"}\n'
             '{"id":2,"income":"200","income_dollars":"kept?","income_dollars_1":0}\n',
             '{"id":1,"income":"100","income_dollars":100.00,"tax_dollars":10.00,"rate_percent":10.00}\n'
             '{"id":2,"income":"200","income_dollars_2":"kept?","income_dollars_1":0,'
             '"income_dollars":200.00,"tax_dollars":20.00,"rate_percent":10.00}\n',
             [r'line 2: "{\"id\":2,\"income\":\"200\",\"income_dollars\":\"kept?\",'
              r'\"income_dollars_1\":0}" has the key "income_dollars", named as a column of the'
              r' estimate: its value is kept under the key "income_dollars_2"']),
            ("jsonl", "jsonl", '{"tax_dollars":1,"income":"5"}\n{"income":"5","tax_dollars_1":2}\n',
             '{"tax_dollars":1,"income":"5","income_dollars":5.00,"tax_dollars_1":0.50,'
             '"rate_percent":10.00}\n{"income":"5","tax_dollars_1_1":2,"income_dollars":5.00,'
             '"tax_dollars_1":0.50,"rate_percent":10.00}\n',
             [r'line 2: "{\"income\":\"5\",\"tax_dollars_1\":2}" has the key "tax_dollars_1",'
              r' named as a column of the estimate: its value is kept under the key "tax_dollars_1_1"']),
            # Bytes that are not UTF-8: U+FFFD in JSON, as they came in CSV.
            ("jsonl", "jsonl", b'{"n":"a\xff\xe2\x82","income":"5"}\n'.decode("latin-1"),
             '{"n":"a\ufffd\ufffd","income":"5","income_dollars":5.00,"tax_dollars":0.50,'
             '"rate_percent":10.00}\n',
             [r'line 1: "{\"n\":\"a\xFF\xE2\x82\",\"income\":\"5\"}" holds bytes that are not'
              r' UTF-8: written in JSON as U+FFFD']),
            # Two keys that differ only in such bytes, and one that is
            # U+FFFD itself: one key in JSON, so each after the first takes
            # the suffix, with a note. CSV keeps the first line's keys as read.
            ("jsonl", "jsonl",
             b'{"c\xb0":1,"c\xc6":2,"c\\ufffd":3,"income":"5"}\n'.decode("latin-1"),
             '{"c\ufffd":1,"c\ufffd_1":2,"c\ufffd_2":3,"income":"5",'
             '"income_dollars":5.00,"tax_dollars":0.50,"rate_percent":10.00}\n',
             [
              "line 1: the header holds bytes that are not UTF-8: written in JSON as U+FFFD",
              'line 1: the header has the name "c\ufffd" twice: the second is the key "c\ufffd_1"',
              'line 1: the header has the name "c\ufffd" twice: the second is the key "c\ufffd_2"',
              r'line 1: "{\"c\xB0\":1,\"c\xC6\":2,\"c\\ufffd\":3,\"income\":\"5\"}" holds bytes that are not UTF-8: written in JSON as U+FFFD',
              r'line 1: "{\"c\xB0\":1,\"c\xC6\":2,\"c\\ufffd\":3,\"income\":\"5\"}" has the key "c' '\ufffd' r'", as an earlier key is written in JSON'
              ' (U+FFFD for bytes that are not UTF-8): its value is kept under the key "c\ufffd_1"',
              r'line 1: "{\"c\xB0\":1,\"c\xC6\":2,\"c\\ufffd\":3,\"income\":\"5\"}" has the key "c' '\ufffd' r'", as an earlier key is written in JSON'
              ' (U+FFFD for bytes that are not UTF-8): its value is kept under the key "c\ufffd_2"']),
            ("jsonl", "csv", b'{"c\xb0":1,"c\xc6":2,"income":"5"}\n'.decode("latin-1"),
             "c\xb0,c\xc6,income,income_dollars,tax_dollars,rate_percent\n1,2,5,5.00,0.50,10.00\n",
             []),
            ("csv", "jsonl", b"n,income\n\xc0\xaf,5\n".decode("latin-1"),
             '{"n":"\ufffd\ufffd","income":"5","income_dollars":5.00,"tax_dollars":0.50,'
             '"rate_percent":10.00}\n',
             [r'line 2: "\xC0\xAF,5" holds bytes that are not UTF-8: written in JSON as U+FFFD']),
            ("csv", "jsonl", b"n\xff,income\n1,5\n".decode("latin-1"),
             '{"n\ufffd":"1","income":"5","income_dollars":5.00,"tax_dollars":0.50,'
             '"rate_percent":10.00}\n',
             ["line 1: the header holds bytes that are not UTF-8: written in JSON as U+FFFD"]),
            # Two names that differ only in such bytes are one key in JSON:
            # the second takes the suffix. CSV keeps both as they came, and
            # has nothing to say of them.
            ("csv", "jsonl", b"c\xb0,c\xc6,income\n1,2,5\n".decode("latin-1"),
             '{"c\ufffd":"1","c\ufffd_1":"2","income":"5","income_dollars":5.00,'
             '"tax_dollars":0.50,"rate_percent":10.00}\n',
             ["line 1: the header holds bytes that are not UTF-8: written in JSON as U+FFFD",
              'line 1: the header has the name "c\ufffd" twice: the second is the key'
              ' "c\ufffd_1"']),
            ("csv", "csv", b"c\xb0,c\xc6,income\n1,2,5\n".decode("latin-1"),
             "c\xb0,c\xc6,income,income_dollars,tax_dollars,rate_percent\n1,2,5,5.00,0.50,10.00\n",
             []),
            ("jsonl", "csv", b'{"n":"a\xff","income":"5"}\n'.decode("latin-1"),
             "n,income,income_dollars,tax_dollars,rate_percent\na\xff,5,5.00,0.50,10.00\n", []),
            ("tsv", "tsv", b"n\tincome\n\xff\t5\n".decode("latin-1"),
             "n\tincome\tincome_dollars\ttax_dollars\trate_percent\n\xff\t5\t5.00\t0.50\t10.00\n",
             []),
            # A header with a name twice: kept in CSV, the second suffixed in
            # JSON (past the names the header has).
            ("csv", "csv", "a,a,income\n1,2,5\n",
             "a,a,income,income_dollars,tax_dollars,rate_percent\n1,2,5,5.00,0.50,10.00\n",
             ['line 1: the header has the name "a" twice']),
            # The header's own line, past blank lines.
            ("csv", "csv", "\n\r\na,income,a\n1,5,2\n",
             "a,income,a,income_dollars,tax_dollars,rate_percent\n1,5,2,5.00,0.50,10.00\n",
             ['line 3: the header has the name "a" twice']),
            ("csv", "jsonl", "a,a,income,a_1,a\n1,2,5,3,4\n",
             '{"a":"1","a_2":"2","income":"5","a_1":"3","a_3":"4","income_dollars":5.00,'
             '"tax_dollars":0.50,"rate_percent":10.00}\n',
             ['line 1: the header has the name "a" twice: the second is the key "a_2"',
              'line 1: the header has the name "a" twice: the second is the key "a_3"']),
            # A field past the header's columns is under its number, which the
            # header may have as a name: then with a suffix too.
            ("csv", "jsonl", "income,3\n5,x,y,z\n",
             '{"income":"5","3":"x","3_1":"y","4":"z","income_dollars":null,"tax_dollars":null,'
             '"rate_percent":null}\n', None),
            # A key twice in a line, and named as an estimate's column: each
            # keeps its value under a name of its own.
            ("jsonl", "jsonl", '{"income":"5"}\n{"income":"5","tax_dollars":1,"tax_dollars":2}\n',
             '{"income":"5","income_dollars":5.00,"tax_dollars":0.50,"rate_percent":10.00}\n'
             '{"income":"5","tax_dollars_1":1,"tax_dollars_2":2,"income_dollars":5.00,'
             '"tax_dollars":0.50,"rate_percent":10.00}\n', None),
            ("tsv", "jsonl", "income\tincome_dollars\tincome_dollars\n5\tx\ty\n",
             '{"income":"5","income_dollars":"x","income_dollars_1":"y","income_dollars_2":5.00,'
             '"tax_dollars":0.50,"rate_percent":10.00}\n',
             ['line 1: the header has the name "income_dollars" twice: the second is the key'
              ' "income_dollars_1"']),
        ]
        # (notes None: a bad row or another's note; only the output is
        # checked here.)
        for source, form, table, output, notes in cases:
            with self.subTest(source=source, form=form, table=table):
                result = run([f"--input={source}", f"--format={form}", "1"],
                             table.encode("latin-1") if re.search("[\xb0-\xff]", table)
                             else table.encode())
                if notes is not None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                data = result.stdout.decode("utf-8", errors="surrogateescape")
                expected = output
                if form != "jsonl":
                    expected = output.encode(
                        "latin-1" if re.search("[\xb0-\xff]", output) else "utf-8").decode(
                        "utf-8", errors="surrogateescape")
                self.assertEqual(data, expected)
                if form == "jsonl":
                    for line in result.stdout.decode("utf-8").splitlines():
                        json.loads(line, object_pairs_hook=lambda pairs: self.assertEqual(
                            len(pairs), len({k for k, _ in pairs})))
                if notes is not None:
                    self.assertEqual(messages(result.stderr), ["levorant: " + n for n in notes])

    def test_more_fields_than_the_header_stay_in_the_last_column(self):
        # Every field kept, the output rectangular: in CSV the surplus joins
        # the last column with its commas, quoted; in TSV with its tabs
        # written as \t. Still a bad row: no estimate.
        cases = [
            ("csv", "csv", 'a,income,b\n1,100,x,"y,""z",w\n2,200,x\n',
             ['a,income,b,income_dollars,tax_dollars,rate_percent',
              '1,100,"x,""y,""""z"",w",,,', "2,200,x,200.00,20.00,10.00"]),
            ("csv", "tsv", 'a,income\n1,100,"x\ty",z\n',
             ["a\tincome\tincome_dollars\ttax_dollars\trate_percent", '1\t100,"x\\ty",z\t\t\t']),
            ("tsv", "tsv", "a\tincome\tb\n1\t100\tx\ty\tw\n",
             ["a\tincome\tb\tincome_dollars\ttax_dollars\trate_percent", "1\t100\tx\\ty\\tw\t\t\t"]),
            ("tsv", "csv", "a\tincome\n1\t100\tx\n",
             ["a,income,income_dollars,tax_dollars,rate_percent", '1,"100\tx",,,']),
        ]
        for source, form, table, lines in cases:
            with self.subTest(source=source, form=form):
                result = run([f"--input={source}", f"--format={form}", "1"], table.encode())
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout.decode().split("\n")[:-1], lines)
                self.assertEqual(len(messages(result.stderr)), 1)
                self.assertRegex(result.stderr.decode(), r"has \d fields where the header has \d")
                widths = {len(row) for row in read_output(form, result.stdout)}
                self.assertEqual(widths, {len(lines[0].split("," if form == "csv" else "\t"))})

    def test_json_lines_to_tsv_reports_each_change(self):
        # A value that TSV cannot hold and a key that has no column are two
        # changes, each reported as what it is, also in one row.
        table = ('{"a":"x","income":"5"}\n{"a":"x\\ty","income":"5"}\n'
                 '{"a":"x","income":"5","b":1}\n{"a":"x\\ty","b":1,"income":"5"}\n')
        result = run(["--input=jsonl", "--format=tsv", "1"], table.encode())
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode().split("\n")[1:5],
                         ["x\t5\t5.00\t0.50\t10.00", "x\\ty\t5\t5.00\t0.50\t10.00",
                          "x\t5\t5.00\t0.50\t10.00", "x\\ty\t5\t5.00\t0.50\t10.00"])
        tab = r"holds a tab or a line break, which TSV cannot hold: written as \t, \n or \r"
        key = "has a key that the first object has not: its value is left out"
        reports = [re.fullmatch(r'levorant: (line \d+): ".*" (.*)', line).groups()
                   for line in messages(result.stderr)]
        self.assertEqual(reports, [("line 2", tab), ("line 3", key), ("line 4", key), ("line 4", tab)])

    def test_a_header_that_tsv_cannot_hold(self):
        result = run(["--input=csv", "--format=tsv", "1"], b'"a\tb",income\n1,5\n')
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode(),
                         "a\\tb\tincome\tincome_dollars\ttax_dollars\trate_percent\n"
                         "1\t5\t5.00\t0.50\t10.00\n")
        self.assertEqual(messages(result.stderr), [
            r"levorant: line 1: the header holds a tab or a line break, which TSV cannot hold:"
            r" written as \t, \n or \r"])

    def test_strict_in_every_form(self):
        tables = {
            "csv": "income\n100\n\"50,000\"\n\" 7 \"\n",
            "tsv": "income\n100\n50,000\n 7 \n",
            "jsonl": '{"income":100}\n{"income":"50,000"}\n{"income":" 7 "}\n',
        }
        for source, table in tables.items():
            with self.subTest(source=source):
                plain = run([f"--input={source}", "1"], table.encode())
                strict = run([f"--input={source}", "--strict", "1"], table.encode())
                self.assertEqual((plain.returncode, plain.stderr), (0, b""))
                self.assertEqual(strict.returncode, 1)
                self.assertEqual(strict.stdout, plain.stdout)
                line = 2 if source == "jsonl" else 3
                self.assertEqual(messages(strict.stderr), [
                    f'levorant: line {line}: "50,000" is not a number; read as 50'])

    def test_usage_errors_before_any_row(self):
        table = b"id,name,status,income\n1,a,1,5\n"
        cases = [
            (["--input=csv", "--income-column=salary", "1"],
             r'^levorant: no column "salary" in the header; its columns are "id", "name", '
             r'"status", "income"\n'),
            (["--input=tsv", "1"], r'^levorant: no column "income" in the header; its columns are'
             r' "id,name,status,income"\n'),
            (["--input=csv", "--filing-column=kind"], r'^levorant: no column "kind" in the header'),
            (["--input=csv", "--filing-column=status", "2"], r'^levorant: unexpected argument "2"'),
            (["--input=csv", "1", "5000"], r'^levorant: unexpected argument "5000"'),
            (["--filing-column=status", "1"], r'^levorant: option "--filing-column" needs a table'),
            (["--input=xml", "1"], r'^levorant: unknown FORM "xml": use lines, csv, tsv or jsonl'),
            (["--input"], r'^levorant: option "--input" needs a FORM'),
            (["--input=csv"], r"^levorant: missing FILING-TYPE"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                result = run(args, table)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertRegex(result.stderr.decode().replace("\r\n", "\n"), error)

    def test_a_header_with_text_after_a_closing_quote(self):
        # As in a row: the name kept as it stands, and said.
        result = run(["--input=csv", "1"], b'"a"b,income\n1,5\n')
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode(),
                         '"""a""b",income,income_dollars,tax_dollars,rate_percent\n1,5,5.00,0.50,10.00\n')
        self.assertEqual(messages(result.stderr), [
            "levorant: line 1: the header has text after the closing quote of a name, which"
            " readers of CSV read differently: the name is kept as it stands"])

    def test_an_empty_input_is_an_empty_table(self):
        # Not even a header (blank lines at most): nothing out, status 0, in
        # every form, even with a column named that no header could have.
        for source in ("csv", "tsv", "jsonl"):
            for text in (b"", b"\n", b"\r\n\r\n", b"\xef\xbb\xbf"):
                for args in (["1"], ["--income-column=salary", "--format=jsonl", "1"],
                             ["--filing-column=status", "--format=tsv"]):
                    with self.subTest(source=source, text=text, args=args):
                        result = run([f"--input={source}"] + args, text)
                        self.assertEqual((result.returncode, result.stdout, result.stderr),
                                         (0, b"", b""))

    def test_blank_lines_are_no_rows(self):
        # A blank line (nothing before its line end; JSON white space at
        # most in JSON Lines) gives no row and no report, before the header
        # too, and still counts as a line for the reports. "" is a row (an
        # empty income, read as 0), as an empty field is.
        head = "id,income,income_dollars,tax_dollars,rate_percent\n"
        cases = [
            ("csv", "income\n100\n\n200\n\n",
             "income,income_dollars,tax_dollars,rate_percent\n100,100.00,10.00,10.00\n"
             "200,200.00,20.00,10.00\n", 0, []),
            ("csv", "\r\nid,income\r\n\r\n1,100\r\n\n2,x,y\n\n\n",
             head + "1,100,100.00,10.00,10.00\n2,\"x,y\",,,\n", 1,
             ['levorant: line 6: "2,x,y" has 3 fields where the header has 2']),
            ("csv", 'income\n""\n\n', 'income,income_dollars,tax_dollars,rate_percent\n"",0.00,0.00,10.00\n',
             0, []),
            ("csv", "id,income\n1,\n\n", head + "1,,0.00,0.00,10.00\n", 0, []),
            ("tsv", "\nid\tincome\n\n1\t100\r\n\r\n2\n",
             head.replace(",", "\t") + "1\t100\t100.00\t10.00\t10.00\n2\t\t\t\t\n", 1,
             ['levorant: line 6: "2" has 1 field where the header has 2']),
            ("jsonl", '\n{"id":1,"income":"100"}\n \t\r\n\n[2]\n\n',
             '{"id":1,"income":"100","income_dollars":100.00,"tax_dollars":10.00,'
             '"rate_percent":10.00}\n' + not_object("[2]") + '\n', 1,
             ['levorant: line 5: "[2]" is not a JSON object']),
        ]
        for source, table, output, status, reports in cases:
            with self.subTest(table=table):
                result = run([f"--input={source}", "1"], table.encode())
                self.assertEqual(result.stdout.decode(), output)
                self.assertEqual(messages(result.stderr), reports)
                self.assertEqual(result.returncode, status)

    def test_a_lone_carriage_return_ends_a_line_of_csv_and_tsv(self):
        # As Python's csv reads it (and so pandas): CR, LF and CRLF each end a
        # line outside quotes, and each counts as one; inside quotes a CR is
        # the value's. In JSON Lines a CR is white space inside the line.
        table = 'id,income\r1,100\r"2\r",200\r\n3,x,y\r'
        expected = [["id", "income"], ["1", "100"], ["2\r", "200"], ["3", "x", "y"]]
        self.assertEqual(list(csv.reader(io.StringIO(table, newline=""))), expected)
        result = run(["--input=csv", "--format=jsonl", "1"], table.encode())
        self.assertEqual([json.loads(line)["id"] for line in result.stdout.decode().split("\n")[:-1]],
                         ["1", "2\r", "3"])
        self.assertEqual(messages(result.stderr),
                         [r'levorant: line 5: "3,x,y" has 3 fields where the header has 2'])
        result = run(["--input=tsv", "1"], b"id\tincome\r1\t100\r2\t200")
        self.assertEqual((result.returncode, result.stdout.decode()),
                         (0, "id\tincome\tincome_dollars\ttax_dollars\trate_percent\n"
                             "1\t100\t100.00\t10.00\t10.00\n2\t200\t200.00\t20.00\t10.00\n"))
        result = run(["--input=jsonl", "1"], b'{"income":"100"}\r{"income":"200"}\n\r{"income":"7"}\r\n')
        self.assertEqual(result.stdout.decode().split("\n")[1],
                         '\r{"income":"7","income_dollars":7.00,"tax_dollars":0.70,"rate_percent":10.00}')
        self.assertEqual(messages(result.stderr),
                         [r'levorant: line 1: "{\"income\":\"100\"}\r{\"income\":\"200\"}" is not a'
                          r' JSON object'])

    def test_one_quoting_rule_and_copies_as_they_came(self):
        # A field the host writes is quoted by the rule of lines mode's
        # income_text, from whichever input; a CSV field copied to CSV is kept
        # as it came, bare or quoted.
        texts = [" 5", "5 ", "\t5", "5\u0085", "1 000", "a,b", 'say "5"', "5"]
        lines = run(["--format=csv", "1"] + texts)
        self.assertEqual((lines.returncode, lines.stderr), (0, b""))
        expected = [line.split(",")[0] if not line.startswith('"') else line[:line.rindex('",') + 1]
                    for line in lines.stdout.decode().split("\n")[1:-1]]
        self.assertEqual(expected, ['" 5"', '"5 "', '"\t5"', '"5\u0085"', "1 000", '"a,b"',
                                    '"say ""5"""', "5"])
        jsonl = "".join(json.dumps({"income": t}) + "\n" for t in texts)
        tsv = "income\n" + "".join(t + "\n" for t in texts if "\t" not in t)
        for source, table, fields in (("jsonl", jsonl, expected),
                                      ("tsv", tsv, [f for t, f in zip(texts, expected)
                                                    if "\t" not in t])):
            with self.subTest(source=source):
                result = run([f"--input={source}", "--format=csv", "1"], table.encode())
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                out = result.stdout.decode().split("\n")[1:-1]
                self.assertEqual([line[:len(f)] for line, f in zip(out, fields)], fields)
                self.assertEqual(len(out), len(fields))
        # CSV to CSV, the header too: a name that came quoted is quoted
        # again where it must be, so that Python's csv reads the same names.
        header = '"a,b",income,"c""d","e\nf", g \n1,5,2,3,4\n'
        result = run(["--input=csv", "1"], header.encode())
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(next(csv.reader(io.StringIO(result.stdout.decode(), newline=""))),
                         ["a,b", "income", 'c"d', "e\nf", " g ", *ESTIMATE])
        # CSV to CSV: bare blanks stay bare, quoted fields stay quoted.
        table = 'name,income\n a ,5\n" a ",5\n"b",5\nc ,\t5\n'
        result = run(["--input=csv", "1"], table.encode())
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual([line.rsplit(",", 3)[0] for line in result.stdout.decode().split("\n")[1:-1]],
                         [" a ,5", '" a ",5', '"b",5', "c ,\t5"])

    def test_json_lines_columns_from_the_first_object(self):
        # The columns are the keys of the first line that is an object; a
        # line before it that is not one (Python's json.dumps writes NaN) is a
        # bad row in its place, and a key that only a later line has is
        # reported and left out of CSV and TSV (kept in JSON Lines).
        estimate = {"100": "100.00,10.00,10.00", "200": "200.00,20.00,10.00"}
        table = ('NaN\n\n[1]\n{"id":1,"income":"100"}\n{"id":2,"income":"200","extra":5}\n')
        not_objects = ['levorant: line 1: "NaN" is not a JSON object',
                      'levorant: line 3: "[1]" is not a JSON object']
        left_out = [r'levorant: line 5: "{\"id\":2,\"income\":\"200\",\"extra\":5}" has a key that'
                    r' the first object has not: its value is left out']
        cases = [
            ("csv", "id,income,income_dollars,tax_dollars,rate_percent\n,,,,\n,,,,\n"
             f"1,100,{estimate['100']}\n2,200,{estimate['200']}\n", not_objects + left_out),
            ("tsv", "id\tincome\tincome_dollars\ttax_dollars\trate_percent\n\t\t\t\t\n\t\t\t\t\n"
             f"1\t100\t{estimate['100']}\n2\t200\t{estimate['200']}\n".replace(",", "\t"),
             not_objects + left_out),
            ("jsonl", not_object("NaN") + "\n" + not_object("[1]") + "\n"
             '{"id":1,"income":"100","income_dollars":100.00,"tax_dollars":10.00,'
             '"rate_percent":10.00}\n{"id":2,"income":"200","extra":5,"income_dollars":200.00,'
             '"tax_dollars":20.00,"rate_percent":10.00}\n', not_objects),
        ]
        for form, output, reports in cases:
            with self.subTest(form=form):
                result = run(["--input=jsonl", f"--format={form}", "1"], table.encode())
                self.assertEqual(result.stdout.decode(), output)
                self.assertEqual(messages(result.stderr), reports)
                self.assertEqual(result.returncode, 1)
        result = run(["--input=jsonl", "--format=sentence", "1"], table.encode())
        self.assertEqual([SENTENCE.fullmatch(line).group(1) if line else ""
                          for line in result.stdout.decode().split("\n")[:-1]],
                         ["", "", "100.00", "200.00"])
        # Before the first object as after it, a line that is not one comes
        # out in JSON Lines as valid UTF-8, with a note where it was not.
        result = run(["--input=jsonl", "--format=jsonl", "1"], b'\xffx\n{"income":"1"}\n\xfe\n')
        self.assertEqual(result.stdout.decode(), not_object('\ufffdx') + '\n{"income":"1",'
                         '"income_dollars":1.00,"tax_dollars":0.10,"rate_percent":10.00}\n'
                         + not_object('\ufffd') + '\n')
        self.assertEqual([re.sub(r'^levorant: line \d: "[^"]*" ', "", m) for m in messages(result.stderr)],
                         ["is not a JSON object", "holds bytes that are not UTF-8: written in JSON as"
                          " U+FFFD"] * 2)
        # No object at all: the estimate's columns alone, a row for each line.
        result = run(["--input=jsonl", "--format=csv", "1"], b'[1]\n"x"\n')
        self.assertEqual((result.returncode, result.stdout.decode()),
                         (1, "income_dollars,tax_dollars,rate_percent\n,,\n,,\n"))

    def test_json_lines_a_line_that_is_no_object_is_one_in_json_lines(self):
        # Every output line is an object that JSON readers read: a line that
        # is not one keeps its text, as a string (ill-formed UTF-8 as U+FFFD),
        # under line_text, or the first free suffix where the first object or
        # the estimate has that name; a line before the first object has the
        # names that no column has taken yet.
        table = ('[1]\n{"income":"5","line_text":"x","income_dollars":1}\n'
                 '{"income":"6",}\n\xff{\n')
        result = run(["--input=jsonl", "1"], table.encode("latin-1"))
        lines = result.stdout.decode().split("\n")
        clashing = ["income_dollars_1", "tax_dollars", "rate_percent"]
        self.assertEqual(lines[0], not_object("[1]"))
        self.assertEqual(lines[2], not_object('{"income":"6",}', "line_text_1", clashing))
        self.assertEqual(lines[3], not_object("\ufffd{", "line_text_1", clashing))
        self.assertEqual([list(json.loads(line)) for line in lines[:-1]][1][-3:], clashing)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(messages(result.stderr)[-1],
                         r'levorant: line 4: "\xFF{" holds bytes that are not UTF-8: written in'
                         r' JSON as U+FFFD')

    def test_json_lines_a_key_twice_is_a_note_and_the_last_value_counts(self):
        # As Python's json (and every JSON reader) takes an object: the last
        # value under a key. Each such line gets a note, which leaves the
        # status alone; the first line's keys are its columns once each.
        # A key twice inside a value is the value's own.
        lines = ['{"id":1,"n":{"a":4,"a":5},"id":0,"income":"100"}',
                 '{"id":2,"income":"5","income":"200"}', '{"income":"50","id":3}',
                 '{"\\u0069d":6,"income":"7","id":8}']
        table = "".join(line + "\n" for line in lines).encode()
        notes = [f'levorant: line {n}: "{json.dumps(line)[1:-1]}" has the key "{key}" twice: its last'
                 ' value is taken, as JSON readers take it'
                 for n, line, key in ((1, lines[0], "id"), (2, lines[1], "income"), (4, lines[3], "id"))]
        for form in ("csv", "jsonl"):
            with self.subTest(form=form):
                result = run(["--input=jsonl", f"--format={form}", "1"], table)
                self.assertEqual((result.returncode, messages(result.stderr)), (0, notes))
                rows = read_output(form, result.stdout)
                if form == "csv":
                    self.assertEqual(rows[0], ["id", "n", "income"] + ESTIMATE)
                    rows = [dict(zip(rows[0], row)) for row in rows[1:]]
                self.assertEqual(len(rows), len(lines))
                for line, row in zip(lines, rows):
                    expected = json.loads(line)
                    self.assertEqual(str(row["id"]), str(expected["id"]))
                    self.assertEqual(tuple(json_amount(row[key]) for key in ESTIMATE),
                                     oracle("1", expected["income"]))
        # A key twice among those the first object has not: said too.
        result = run(["--input=jsonl", "--format=csv", "1"],
                     b'{"income":"1"}\n{"x":1,"y":0,"income":"2","\\u0078":2}\n')
        self.assertEqual(result.returncode, 1)
        self.assertEqual([re.sub(r'^levorant: line 2: "(?:[^"\\]|\\.)*" ', "", m)
                          for m in messages(result.stderr)],
                         ['has the key "x" twice: its last value is taken, as JSON readers take it',
                          "has a key that the first object has not: its value is left out"])

    def test_json_lines_keys_in_any_order(self):
        # The columns found by name whatever the order of a line's keys, a
        # key written with escapes included: the same table as with the
        # first line's order.
        rng = random.Random(25)
        names = [f"k{i}" for i in range(60)] + ["income", "type"]
        rows = [{name: f"{name}-{n}" for name in names} for n in range(40)]
        for n, row in enumerate(rows):
            row["income"], row["type"] = str(1000 * n), rng.choice(["single", "joint", "3"])

        def line(row, shuffle):
            keys = list(row)
            if shuffle:
                rng.shuffle(keys)
            return "{" + ",".join(
                json.dumps(key if not shuffle or rng.random() < 0.8 else key, ensure_ascii=True)
                .replace("k", "\\u006b" if shuffle and rng.random() < 0.2 else "k")
                + ":" + json.dumps(row[key]) for key in keys) + "}\n"

        ordered = "".join(line(row, False) for row in rows).encode()
        shuffled = line(rows[0], False) + "".join(line(row, True) for row in rows[1:])
        expected = run(["--input=jsonl", "--format=csv", "--filing-column=type"], ordered)
        self.assertEqual((expected.returncode, expected.stderr), (0, b""))
        got = run(["--input=jsonl", "--format=csv", "--filing-column=type"], shuffled.encode())
        self.assertEqual((got.returncode, got.stderr), (0, b""))
        self.assertEqual(got.stdout, expected.stdout)
        table = read_output("csv", got.stdout)
        self.assertEqual(table[0], names + ESTIMATE)
        self.assertEqual([tuple(row[-3:]) for row in table[1:]],
                         [oracle(row["type"], row["income"]) for row in rows])

    def test_named_columns_and_a_clash_of_names(self):
        table = b"tax_dollars,pay,kind\n3,9951,Head\n"
        result = run(["--input=csv", "--income-column=pay", "--filing-column=kind"], table)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout.decode(),
                         "tax_dollars,pay,kind,income_dollars,tax_dollars_1,rate_percent\n"
                         "3,9951,Head,9951.00,995.10,10.00\n")


def shared_cases():
    """The rows of tests/data/cases.tsv that the host can be given: a filing
    type 1 to 4 and an income text (not the null income, not a lone
    surrogate, which UTF-8 cannot carry), each with the three fields of its
    expected sentence."""
    rows = []
    for case in cases_tsv.read_cases():
        text = cases_tsv.text_of(case.units)
        if 1 <= case.filing_type <= 4 and text is not None:
            rows.append((str(case.filing_type), text, SENTENCE.fullmatch(case.sentence).groups()))
    return rows


@unittest.skipIf(EMULATOR, "the shell runs the native levorant")
class DocsExample(unittest.TestCase):
    """The worked table of docs/command-line.md is what the host does: each
    command run by the shell, in a folder of its own, shows the output the
    page shows (standard output, then standard error), and the file that the
    page's pandas example reads is one that a command shown writes."""

    def test_each_command_shows_what_the_page_shows(self):
        commands = docs_example.worked_example()
        self.assertEqual(commands[0][0], "cat people.csv")
        env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(LEVORANT)) + os.pathsep
                   + os.environ.get("PATH", ""))
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "people.csv"), "w", encoding="utf-8", newline="") as f:
                f.write("".join(line + "\n" for line in commands[0][1]))
            status = 0
            for command, shown in commands[1:]:
                with self.subTest(command=command):
                    if command == "echo $?":
                        got = [str(status)]
                    else:
                        result = subprocess.run(["bash", "-c", command], cwd=folder, env=env,
                                                capture_output=True, check=False)
                        status = result.returncode
                        got = (result.stdout + result.stderr).decode().split("\n")[:-1]
                    self.assertEqual(got, shown)
            self.assertTrue(os.path.exists(os.path.join(folder, "estimates.csv")))


class SharedCases(unittest.TestCase):
    """Every row of the shared table of cases that a table or a line can hold,
    through the host in each tabular format: its numbers are those of the
    library's sentence for the row, to the byte."""

    CASES = shared_cases()

    def test_the_table_holds_the_cases(self):
        # Most rows of the table are estimates the host can be given.
        self.assertGreater(len(self.CASES), 300)

    def test_every_case_as_a_table(self):
        jsonl = "".join(json.dumps({"type": filing, "income": text}) + "\n"
                        for filing, text, _ in self.CASES).encode("utf-8")
        expected = [list(numbers) for _, _, numbers in self.CASES]
        for form in ("csv", "tsv", "jsonl"):
            with self.subTest(form=form):
                result = run(["--input=jsonl", "--filing-column=type", f"--format={form}"], jsonl)
                # TSV reports the rows whose text holds a tab or a line break
                # (written escaped), and no others.
                reports = messages(result.stderr)
                self.assertEqual(result.returncode, 1 if reports else 0)
                if form != "tsv":
                    self.assertEqual(reports, [])
                for report in reports:
                    line = int(re.match(r"levorant: line (\d+): ", report).group(1))
                    self.assertRegex(self.CASES[line - 1][1], "[\t\n\r]", report)
                rows = read_output(form, result.stdout)
                if form == "jsonl":
                    got = [[json_amount(row[key]) for key in ESTIMATE] for row in rows]
                else:
                    self.assertEqual(rows[0][-3:], ESTIMATE)
                    got = [row[-3:] for row in rows[1:]]
                self.assertEqual(got, expected)

    def test_every_case_as_a_line(self):
        # Lines mode, one run per filing type: the texts that a line can hold
        # (no line break, no NUL, no byte order mark to start the input).
        for filing in ("1", "2", "3", "4"):
            cases = [(text, numbers) for f, text, numbers in self.CASES
                     if f == filing and not any(c in text for c in "\n\r\0")]
            if cases and cases[0][0].startswith("\ufeff"):
                cases = cases[1:]
            stdin = "".join(text + "\n" for text, _ in cases).encode("utf-8")
            for form in ("csv", "jsonl"):
                with self.subTest(filing=filing, form=form):
                    result = run([f"--format={form}", filing], stdin)
                    self.assertEqual((result.returncode, messages(result.stderr)), (0, []))
                    rows = read_output(form, result.stdout)
                    if form == "jsonl":
                        got = [(row["income_text"], [json_amount(row[key]) for key in ESTIMATE])
                               for row in rows]
                    else:
                        got = [(row[0], row[1:]) for row in rows[1:]]
                    self.assertEqual(got, [(text, list(numbers)) for text, numbers in cases])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
