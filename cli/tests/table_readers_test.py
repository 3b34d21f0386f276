"""The host's tables read by the tools people read tables with: pandas, jq and DuckDB.

    /usr/bin/python3 table_readers_test.py LEVORANT WORK_DIR DUCKDB_DIR

Each reader must take every amount column as numbers (pandas float64,
DuckDB DOUBLE, jq numbers), the infinite amounts included, and its sums
must equal those of an independent oracle (tests/data/make_cases.py, Python's
own arithmetic). A reader that is not installed is skipped, with the package
that brings it: Debian's python3-pandas and jq, and DuckDB's npm package
(npm ci in DUCKDB_DIR).
"""
import csv
import io
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import unittest

LEVORANT, WORK_DIR, DUCKDB_DIR = sys.argv[1:4]
TIMEOUT = 300

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data"))
import make_cases  # noqa: E402  (the independent oracle)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs_example  # noqa: E402

try:
    import pandas
except ImportError:  # not a run-time need of the project: Debian's python3-pandas
    pandas = None

SENTENCE = re.compile(
    r"The income taxes on a yearly income of \$(-?(?:\d+\.\d\d|inf)) is \$(-?(?:\d+\.\d\d|inf))"
    r" with a (\d+\.\d\d) % tax bracket rate\.")
ESTIMATE = ["income_dollars", "tax_dollars", "rate_percent"]
TYPES = {"1": 1, "Single": 1, "joint": 2, "3": 3, "HEAD": 4, "head-of-household": 4}


def make_table():
    """A table of 2000 rows, a quoted name with a comma and a quote in each,
    filing types as numbers and names, an infinite income and a bad row;
    and the oracle's amounts of each row (None for the bad row)."""
    rng = random.Random(2021)
    rows, amounts = [], []
    for i in range(2000):
        status = rng.choice(list(TYPES))
        income = rng.choice(["%.2f" % rng.uniform(-1000, 800000), str(rng.randrange(10**6)),
                             "9950", "9951", "523600.01"])
        if i == 7:
            income = "1e999"
        if i == 11:
            status = "married"  # not a filing type: no estimate
        rows.append([str(i), f'Doe, "J{i}"', status, income])
        if status in TYPES:
            amounts.append(SENTENCE.fullmatch(make_cases.sentence(TYPES[status], income)).groups())
        else:
            amounts.append(None)
    out = io.StringIO(newline="")
    csv.writer(out, lineterminator="\r\n").writerows([["id", "name", "status", "income"]] + rows)
    return out.getvalue().encode(), amounts


class Readers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK_DIR, exist_ok=True)
        table, cls.amounts = make_table()
        cls.files = {}
        for form in ("csv", "tsv", "jsonl"):
            result = subprocess.run([LEVORANT, "--input=csv", f"--format={form}",
                                     "--filing-column=status"], input=table,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=TIMEOUT)
            # The one bad row is reported; every row is written.
            assert result.returncode == 1, result.stderr
            assert result.stderr.count(b"\n") == 1, result.stderr
            path = os.path.join(WORK_DIR, "estimates." + form)
            with open(path, "wb") as f:
                f.write(result.stdout)
            cls.files[form] = path

    def column(self, k):
        """The oracle's column k as floats, NaN for the bad row."""
        return [math.nan if a is None else float(a[k]) for a in self.amounts]

    def finite_sum(self, k):
        return math.fsum(x for x in self.column(k) if math.isfinite(x))

    def infinite(self, k):
        return sum(1 for x in self.column(k) if math.isinf(x))

    @unittest.skipIf(pandas is None, "pandas is not installed (Debian package python3-pandas)")
    def test_pandas(self):
        frames = {"csv": pandas.read_csv(self.files["csv"]),
                  "tsv": pandas.read_csv(self.files["tsv"], sep="\t"),
                  "jsonl": pandas.read_json(self.files["jsonl"], lines=True)}
        for form, frame in frames.items():
            for k, name in enumerate(ESTIMATE):
                with self.subTest(form=form, column=name):
                    self.assertEqual(frame[name].dtype, "float64")
                    expected = self.column(k)
                    got = frame[name].tolist()
                    self.assertEqual(len(got), len(expected))
                    # Each value to the bit, the two decimals' double; NaN
                    # where there is no estimate.
                    self.assertTrue(all(a == b or (math.isnan(a) and math.isnan(b))
                                        for a, b in zip(got, expected)))
                    finite = frame[name][frame[name].abs() != math.inf]
                    self.assertTrue(math.isclose(finite.sum(), self.finite_sum(k), rel_tol=1e-12))
                    self.assertEqual(int(frame[name].abs().eq(math.inf).sum()), self.infinite(k))

    @unittest.skipIf(pandas is None, "pandas is not installed (Debian package python3-pandas)")
    def test_pandas_reads_every_amount_of_a_clean_table_exactly(self):
        # No bad row to make the columns float64, whole amounts, and the
        # extreme incomes: 2^63 and 2^64 and their neighbours, the largest
        # float. Read as the docs say, each amount is the single-precision
        # value exactly, as a double. pandas 1.5's precise parser refuses
        # an amount beyond the doubles (1e999, an infinity: "Range error"),
        # so a table that has one is read with Python's json, as the docs
        # say too.
        finite = ["100", "250000", "1e20", "-1e20", "9223372036854775808", "-9223372036854775808",
                  "18446744073709551616", "18446744073709551615", "-18446744073709551616",
                  "3.4028234e38", "-3.4028234e38"]
        rng = random.Random(63)
        finite += ["%de%d" % (rng.randrange(1, 10**7), rng.randrange(12, 32)) for _ in range(300)]
        infinite = ["1e39", "-1e39", "1e999"]
        for incomes in (finite, finite + infinite):
            result = subprocess.run([LEVORANT, "--format=jsonl", "1"] + incomes,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            path = os.path.join(WORK_DIR, "extreme.jsonl")
            with open(path, "wb") as f:
                f.write(result.stdout)
            if incomes is finite:
                frame = pandas.read_json(path, lines=True, precise_float=True,
                                         dtype={name: "float64" for name in ESTIMATE})
            else:
                with open(path, encoding="utf-8") as f:
                    frame = pandas.DataFrame.from_records([json.loads(line) for line in f])
            oracle = [SENTENCE.fullmatch(make_cases.sentence(1, income)).groups()
                      for income in incomes]
            for k, name in enumerate(ESTIMATE):
                with self.subTest(column=name, infinite=incomes is not finite):
                    self.assertEqual(frame[name].dtype, "float64")
                    # The sentence's amounts are the floats' exact values
                    # (from 2^24 up every float is whole), so float() of
                    # them is exact.
                    self.assertEqual(frame[name].tolist(), [float(a[k]) for a in oracle])

    def wide_tables(self):
        """CSV and TSV outputs of a table whose rows 3 and 5 have more fields
        than its header, with the fields that the wide rows' last column
        must hold."""
        tables = {"csv": 'id,name,income\n1,a,100\n2,b,200,"x,y",z\n3,c,300\n4,d,400,5\n',
                  "tsv": "id\tname\tincome\n1\ta\t100\n2\tb\t200\tx,y\tz\n3\tc\t300\n"
                         "4\td\t400\t5\n"}
        last = {"csv": ['200,"x,y",z', "400,5"], "tsv": ["200\\tx,y\\tz", "400\\t5"]}
        files = {}
        for form, table in tables.items():
            result = subprocess.run([LEVORANT, f"--input={form}", "1"], input=table.encode(),
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
            self.assertEqual(result.returncode, 1)  # the wide rows are bad rows
            path = os.path.join(WORK_DIR, "wide." + form)
            with open(path, "wb") as f:
                f.write(result.stdout)
            files[form] = path
        return files, last

    @unittest.skipIf(pandas is None, "pandas is not installed (Debian package python3-pandas)")
    def test_pandas_reads_rows_wider_than_the_header(self):
        files, last = self.wide_tables()
        for form, path in files.items():
            with self.subTest(form=form):
                frame = pandas.read_csv(path, sep="," if form == "csv" else "\t", dtype=str,
                                        keep_default_na=False)
                self.assertEqual(list(frame.columns), ["id", "name", "income"] + ESTIMATE)
                self.assertEqual(frame["income"].tolist(), ["100", last[form][0], "300",
                                                            last[form][1]])
                self.assertEqual(frame["tax_dollars"].tolist(), ["10.00", "", "30.00", ""])

    def test_duckdb_reads_the_extreme_amounts_as_doubles(self):
        node = shutil.which("node")
        if node is None or not os.path.isdir(os.path.join(DUCKDB_DIR, "node_modules", "@duckdb")):
            self.skipTest(f"DuckDB's npm package is not installed (npm ci in {DUCKDB_DIR})")
        incomes = ["100", "1e20", "-1e20", "18446744073709551616", "-1e30", "3.4028234e38"]
        result = subprocess.run([LEVORANT, "--format=jsonl", "1"] + incomes,
                                stdout=subprocess.PIPE, timeout=TIMEOUT)
        path = os.path.join(WORK_DIR, "extreme_duckdb.jsonl")
        with open(path, "wb") as f:
            f.write(result.stdout)
        result = subprocess.run([node, os.path.join(DUCKDB_DIR, "read_table.mjs"), path, "jsonl"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)
        seen = json.loads(result.stdout)
        oracle = [SENTENCE.fullmatch(make_cases.sentence(1, income)).groups() for income in incomes]
        for k, name in enumerate(ESTIMATE):
            self.assertEqual(seen["types"][name], "DOUBLE")
            self.assertTrue(math.isclose(seen["sums"][name]["total"],
                                         math.fsum(float(a[k]) for a in oracle), rel_tol=1e-12))

    def test_duckdb_reads_rows_wider_than_the_header(self):
        node = shutil.which("node")
        if node is None or not os.path.isdir(os.path.join(DUCKDB_DIR, "node_modules", "@duckdb")):
            self.skipTest(f"DuckDB's npm package is not installed (npm ci in {DUCKDB_DIR})")
        files, _ = self.wide_tables()
        for form, path in files.items():
            with self.subTest(form=form):
                result = subprocess.run([node, os.path.join(DUCKDB_DIR, "read_table.mjs"), path,
                                         form], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        timeout=TIMEOUT)
                self.assertEqual(result.returncode, 0, result.stderr)
                seen = json.loads(result.stdout)
                self.assertEqual(list(seen["types"]), ["id", "name", "income"] + ESTIMATE)
                self.assertEqual(seen["sums"]["tax_dollars"]["total"], 40.0)

    @unittest.skipIf(shutil.which("jq") is None, "jq is not installed (Debian package jq)")
    def test_jq_reads_the_extreme_amounts_as_numbers(self):
        result = subprocess.run([LEVORANT, "--format=jsonl", "1", "1e20", "-1e30", "3.4e38"],
                                stdout=subprocess.PIPE, timeout=TIMEOUT)
        jq = subprocess.run(["jq", "-c", "[.income_dollars, .tax_dollars] | map(type)"],
                            input=result.stdout, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=TIMEOUT)
        self.assertEqual((jq.returncode, jq.stderr), (0, b""))
        self.assertEqual(jq.stdout.decode().split(), ['["number","number"]'] * 3)

    @unittest.skipIf(shutil.which("jq") is None, "jq is not installed (Debian package jq)")
    def test_jq_sums_the_tax(self):
        # Every line read without an error; the finite taxes summed in order,
        # as Python sums them.
        program = "[.[] | .tax_dollars | select(. != null and . < 1e308 and . > -1e308)] | add"
        result = subprocess.run(["jq", "-s", program, self.files["jsonl"]],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        taxes = [x for x in self.column(1) if math.isfinite(x)]
        self.assertEqual(float(result.stdout), sum(taxes))
        # The infinite tax reads as a number too (jq shows an infinity as
        # the largest double).
        result = subprocess.run(["jq", "-c", "select(.id == \"7\") | .tax_dollars",
                                 self.files["jsonl"]], stdout=subprocess.PIPE, timeout=TIMEOUT)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(float(result.stdout), sys.float_info.max)

    def test_duckdb(self):
        node = shutil.which("node")
        if node is None or not os.path.isdir(os.path.join(DUCKDB_DIR, "node_modules", "@duckdb")):
            self.skipTest(f"DuckDB's npm package is not installed (npm ci in {DUCKDB_DIR})")
        for form in ("csv", "tsv", "jsonl"):
            with self.subTest(form=form):
                result = subprocess.run([node, os.path.join(DUCKDB_DIR, "read_table.mjs"),
                                         self.files[form], form], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, timeout=TIMEOUT)
                self.assertEqual(result.returncode, 0, result.stderr)
                seen = json.loads(result.stdout)
                for k, name in enumerate(ESTIMATE):
                    self.assertEqual(seen["types"][name], "DOUBLE")
                    self.assertTrue(math.isclose(seen["sums"][name]["total"], self.finite_sum(k),
                                                 rel_tol=1e-12))
                    self.assertEqual(seen["sums"][name]["infinite"], self.infinite(k))


@unittest.skipIf(pandas is None, "pandas is not installed (Debian package python3-pandas)")
class DocsPandasExample(unittest.TestCase):
    def test_the_page_reads_a_file_that_a_command_shown_writes(self):
        # docs/command-line.md: the worked table's commands run by the shell
        # in a folder of their own, then the pandas session shows what the
        # page shows, on the file one of those commands wrote.
        commands = docs_example.worked_example()
        folder = os.path.join(WORK_DIR, "docs_example")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "people.csv"), "w", encoding="utf-8", newline="") as f:
            f.write("".join(line + "\n" for line in commands[0][1]))
        env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(LEVORANT)) + os.pathsep
                   + os.environ.get("PATH", ""))
        for command, _ in commands[1:]:
            if command != "echo $?":
                subprocess.run(["bash", "-c", command], cwd=folder, env=env, check=False,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
        names = {}
        cwd = os.getcwd()
        os.chdir(folder)
        try:
            for statement, shown in docs_example.pandas_session():
                if shown is None:
                    exec(statement, names)  # noqa: S102 (the page's own statements)
                else:
                    self.assertEqual(repr(eval(statement, names)), shown)  # noqa: S307
        finally:
            os.chdir(cwd)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
