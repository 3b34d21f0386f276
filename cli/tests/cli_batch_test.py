"""The levorant host checked from the outside: whole sentences for arguments
and lines, the argument forms and usage errors, --strict, --format and the
streams.

    python3 cli_batch_test.py LEVORANT WORK_DIR [--emulator=A|B|...]
        [--long-line=DIGITS] [--sanitizer=KINDS]

--emulator is the cross-compiling emulator with its arguments separated by
'|' (none natively). --sanitizer is what the build's -fsanitize took
(address,undefined or thread; none by default), for the tests that a
sanitizer's runtime cannot run. The CSV and JSON output is read back with
Python's own readers and compared with the sentences of the same incomes.
"""
import argparse
import csv
import decimal
try:
    import fcntl
except ImportError:  # Windows
    fcntl = None
import io
import json
try:
    import resource
except ImportError:  # Windows
    resource = None
import os
import re
import signal
import subprocess
import sys
import unittest

from host_run import TIMEOUT, run_host

_parser = argparse.ArgumentParser()
_parser.add_argument("levorant")
_parser.add_argument("work_dir")
_parser.add_argument("--emulator", default="")
_parser.add_argument("--long-line", type=int, default=10**8)
_parser.add_argument("--sanitizer", default="none")
_args, _unittest_args = _parser.parse_known_args()
LEVORANT = _args.levorant
WORK_DIR = _args.work_dir
EMULATOR = [a for a in _args.emulator.split("|") if a]
LONG_LINE_DIGITS = _args.long_line
# A sanitizer's runtime that reserves more address space than any limit
# allows (AddressSanitizer's, ThreadSanitizer's, MemorySanitizer's).
SANITIZERS = set(_args.sanitizer.split(",")) - {"none", ""}
RESERVES_ADDRESS_SPACE = bool(SANITIZERS & {"address", "hwaddress", "thread", "memory"})

SENTENCE = re.compile(
    r"The income taxes on a yearly income of \$(-?(?:\d+\.\d\d|inf)) is \$(-?(?:\d+\.\d\d|inf))"
    r" with a (\d+\.\d\d) % tax bracket rate\.")


def sentence(income, tax, rate):
    return f"The income taxes on a yearly income of ${income} is ${tax} with a {rate} % tax bracket rate."


def run(args, stdin=b"", stdout=subprocess.PIPE):
    return run_host(EMULATOR, LEVORANT, args, stdin, stdout)


def lines(data):
    return data.decode("utf-8").split("\n")[:-1]


def messages(data):
    # Standard error is in text mode on Windows: its lines end with CRLF.
    return lines(data.replace(b"\r\n", b"\n"))


ZERO = ("0.00", "0.00", "10.00")
S9950 = ("9950.00", "995.00", "10.00")
S75000 = ("75000.00", "16500.00", "22.00")
S400000_35 = ("400000.00", "140000.00", "35.00")

# Whole sentences, each (income, tax, rate) as the sentence shows them, for
# the incomes of the command line or, when there are none, of standard input
# (bytes). Where the incomes are arguments, standard input holds a line that
# must not be read.
SENTENCE_CASES = [
    (["2", "100000"], None, [("100000.00", "22000.00", "22.00")]),
    (["single", "9950", "9951", "-5000"], None,
     [S9950, ("9951.00", "1194.12", "12.00"), ("-5000.00", "-500.00", "10.00")]),
    # The filing types by name and number, where their brackets differ.
    (["joint", "400000"], None, [("400000.00", "128000.00", "32.00")]),
    (["separate", "400000"], None, [("400000.00", "148000.00", "37.00")]),
    (["head", "400000"], None, [S400000_35]),
    (["4", "400000"], None, [S400000_35]),
    # Incomes as typed: the number at the start counts.
    (["1", "50,000", "7.5e4 a year", "abc", "   75000", "16777217.000000001"], None,
     [("50.00", "5.00", "10.00"), S75000, ZERO, S75000, ("16777216.00", "6207570.00", "37.00")]),
    # UTF-8 arguments: look-alike digits, a euro sign, a no-break space and a
    # character outside the basic plane never count as part of a number.
    (["1", "\uff1100", "75000\u20ac", "\u00a075000", "\U0001f6001", "75000\U0001f600"], None,
     [ZERO, S75000, ZERO, ZERO, S75000]),
    # Batch mode: CRLF or LF lines, the last line with or without its newline,
    # an empty line reading as 0, an empty input giving nothing, UTF-8 lines.
    (["1"], b"9950\r\n50000\r\n\r\nabc\r\n75000\r\n",
     [S9950, ("50000.00", "11000.00", "22.00"), ZERO, ZERO, S75000]),
    (["joint"], b"100000\n-5000\n9951",
     [("100000.00", "22000.00", "22.00"), ("-5000.00", "-500.00", "10.00"),
      ("9951.00", "995.10", "10.00")]),
    (["3"], b"", []),
    (["1"], "\uff11\n\u20ac75000\n75000\u20ac\n".encode(), [ZERO, ZERO, S75000]),
]


class Sentences(unittest.TestCase):
    def test_whole_sentences(self):
        for args, stdin, expected in SENTENCE_CASES:
            with self.subTest(args=args, stdin=stdin):
                result = run(args, b"100000\n" if stdin is None else stdin)
                self.assertEqual((result.returncode, messages(result.stderr)), (0, []))
                self.assertEqual(lines(result.stdout), [sentence(*e) for e in expected])


# Income texts of every kind (bytes), each with what strict mode says of it:
# None for a number, else the quoted text, the reason and the income read.
STRICT_CASES = [
    (b"100000", None),
    (b"  52500.75\t", None),
    (b"+5.", None),
    (b".5", None),
    (b"-7.5E+4", None),
    (b"1e999", None),
    (b"50,000", (r'"50,000"', "is not a number", "50")),
    (b"", (r'""', "is not a number", "0")),
    (b".", (r'"."', "is not a number", "0")),
    (b"1e+", (r'"1e+"', "is not a number", "1")),
    (b"inf", (r'"inf"', "is not a number", "0")),
    (b"0x10", (r'"0x10"', "is not a number", "0")),
    (b"12 34", (r'"12 34"', "is not a number", "12")),
    (b"5000.5 dollars", (r'"5000.5 dollars"', "is not a number", "5000.50")),
    ("\uff11".encode(), ('"\uff11"', "is not a number", "0")),
    ("75000\u00a0".encode(), (r'"75000\u00A0"', "is not a number", "75000")),
    # What a reader cannot see or what turns the text around: escaped too.
    ("1\u200b0".encode(), (r'"1\u200B0"', "is not a number", "1")),
    ("\u202e001 \u2066x\u2069".encode(), (r'"\u202E001 \u2066x\u2069"', "is not a number", "0")),
    ("5\u00ad\ufeff\u2028\u3000".encode(), (r'"5\u00AD\uFEFF\u2028\u3000"', "is not a number", "5")),
    (b"7\x7f", (r'"7\x7F"', "is not a number", "7")),
    (b"\x1b[31m9", (r'"\x1B[31m9"', "is not a number", "0")),
    ("9\u009b".encode(), (r'"9\u009B"', "is not a number", "9")),
    (b'say "9"\\', (r'"say \"9\"\\"', "is not a number", "0")),
    (b"50\x00000", (r'"50\x00000"', "holds a NUL character", "50")),
    (b"\xff75", (r'"\xFF75"', "is not valid UTF-8", "0")),
    (b"75\xe2\x82", (r'"75\xE2\x82"', "is not valid UTF-8", "75")),
]


class Strict(unittest.TestCase):
    def test_reports_each_line_that_is_not_one_number(self):
        stdin = b"".join(text + b"\n" for text, _ in STRICT_CASES)
        plain = run(["1"], stdin)
        strict = run(["--strict", "1"], stdin)
        self.assertEqual(plain.returncode, 0)
        self.assertEqual(strict.returncode, 1)
        # One sentence per line, the same as without --strict.
        self.assertEqual(len(lines(strict.stdout)), len(STRICT_CASES))
        self.assertEqual(strict.stdout, plain.stdout)
        expected = [f"levorant: line {n}: {quoted} {reason}; read as {read_as}"
                    for n, (_, report) in enumerate(STRICT_CASES, 1) if report
                    for quoted, reason, read_as in [report]]
        self.assertEqual(messages(strict.stderr), expected)

    def test_numbers_only_exit_0(self):
        stdin = b"".join(text + b"\r\n" for text, report in STRICT_CASES if report is None)
        result = run(["--strict", "joint"], stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(len(lines(result.stdout)), 6)

    def test_byte_order_mark_at_the_start_is_skipped(self):
        # Only at the very start of the input: elsewhere it is a character.
        stdin = "\ufeff100000\r\n\ufeff5\n".encode()
        result = run(["--strict", "1"], stdin)
        self.assertEqual(result.returncode, 1)
        self.assertEqual([SENTENCE.fullmatch(s).group(1) for s in lines(result.stdout)],
                         ["100000.00", "0.00"])
        self.assertEqual(messages(result.stderr),
                         [r'levorant: line 2: "\uFEFF5" is not a number; read as 0'])

    def test_report_of_a_long_text_stays_short(self):
        text = b"7" * 6 + b" " * 94 + "\u20ac".encode() * 50000
        result = run(["--strict", "1"], text + b"\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(messages(result.stderr), [
            f'levorant: line 1: "{"7" * 6 + " " * 58}"... (50100 characters) is not a number;'
            f' read as 777777'])

    def test_arguments_are_counted_on_the_command_line(self):
        result = run(["--strict", "--format=csv", "1", "9950", "50,000", "abc"])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(messages(result.stderr), [
            'levorant: argument 5: "50,000" is not a number; read as 50',
            'levorant: argument 6: "abc" is not a number; read as 0'])
        self.assertEqual(len(lines(result.stdout)), 4)


HELP = re.compile(r"^Usage: levorant \[OPTION\.\.\.\] FILING-TYPE ")

# Argument forms: the arguments, the exit status, and the incomes of the
# sentences (or a pattern the standard output matches, or None for no
# output), then a pattern of the standard error ("" for none). Standard input
# holds a line, which no case reads.
ARGUMENT_CASES = [
    (["single", "--strict", "100", "abc"], 1, ["100.00", "0.00"],
     r'^levorant: argument 4: "abc" is not a number; read as 0$'),
    (["1", "-5000", "-h", "-"], 0, ["-5000.00", "0.00", "0.00"], ""),
    (["1", "5", "--format=csv"], 0,
     re.compile(r"^income_text,income_dollars,tax_dollars,rate_percent\n5,5\.00,"), ""),
    (["1", "5", "--format", "jsonl"], 0,
     re.compile(r'^\{"income_text":"5","income_dollars":5\.00,"tax_dollars":0\.50,'), ""),
    (["1", "5", "-5e999", "--format=tsv"], 0,
     re.compile(r"^income_text\tincome_dollars\ttax_dollars\trate_percent\n5\t5\.00\t0\.50\t10\.00\n"
                r"-5e999\t-inf\t-inf\t10\.00\n$"), ""),
    (["1", "--", "--strict", "-5"], 0, ["0.00", "-5.00"], ""),
    (["--", "1", "--bogus"], 0, ["0.00"], ""),
    (["--strict", "--", "2", "7"], 0, ["7.00"], ""),
    (["--help"], 0, HELP, ""),
    (["1", "5", "--help"], 0, HELP, ""),
    (["-h"], 0, HELP, ""),
    (["--version", "1"], 0, re.compile(r"^levorant \d+(\.\d+)+\n$"), ""),
    (["1", "5", "--bogus"], 2, None, r'^levorant: unknown option "--bogus"\n'),
    (["--bogus", "1", "5"], 2, None, r'^levorant: unknown option "--bogus"\n'),
    (["1", "5", "--strict=yes"], 2, None, r'^levorant: unknown option "--strict=yes"\n'),
    (["1", "5", "--format"], 2, None, r'^levorant: option "--format" needs a FORMAT\n'),
    (["1", "--format=xml", "5"], 2, None, r'^levorant: unknown FORMAT "xml": use sentence, csv'),
    (["--bogus"], 2, None, r'^levorant: unknown option "--bogus"\n'),
    ([], 2, None, r"^levorant: missing FILING-TYPE\n"),
    (["--strict"], 2, None, r"^levorant: missing FILING-TYPE\n"),
    (["-5", "100"], 2, None,
     r'^levorant: unknown FILING-TYPE "-5": use 1 \(single\), 2 \(joint\), 3 \(separate\) or 4 \(head\)\n'),
    (["-1", "100000"], 2, None, r'^levorant: unknown FILING-TYPE "-1"'),
    (["0", "100000"], 2, None, r'^levorant: unknown FILING-TYPE "0"'),
    (["5", "100000"], 2, None, r'^levorant: unknown FILING-TYPE "5"'),
    (["married", "100000"], 2, None, r'^levorant: unknown FILING-TYPE "married"'),
    # The rejected argument quoted as the reports quote a text.
    (["\x1b[2J"], 2, None, r'^levorant: unknown FILING-TYPE "\\x1B\[2J"'),
    (["1", "--\u202e\x9b"], 2, None, r'^levorant: unknown option "--\\u202E\\u009B"\n'),
]

# Filing-type names in any case, each beside its number.
FILING_TYPE_NAMES = {"1": ["single", "Single", "SINGLE"],
                     "2": ["joint", "Joint", "married-jointly", "Married-Jointly"],
                     "3": ["separate", "SEPARATE", "married-separately", "MARRIED-SEPARATELY"],
                     "4": ["head", "Head", "head-of-household", "Head-Of-Household"]}


class Arguments(unittest.TestCase):
    def test_argument_forms(self):
        for args, status, out, err in ARGUMENT_CASES:
            with self.subTest(args=args):
                result = run(args, b"100000\n")
                self.assertEqual(result.returncode, status)
                stdout = result.stdout.decode("utf-8").replace("\r\n", "\n")
                if isinstance(out, list):
                    self.assertEqual([SENTENCE.fullmatch(s).group(1) for s in lines(result.stdout)],
                                     out)
                elif out is None:
                    self.assertEqual(stdout, "")
                else:
                    self.assertRegex(stdout, out)
                stderr = result.stderr.decode("utf-8").replace("\r\n", "\n")
                if err:
                    self.assertRegex(stderr, err)
                    self.assertNotIn("\x1b", stderr)
                else:
                    self.assertEqual(stderr, "")

    def test_filing_type_names(self):
        # Incomes where the four types' brackets differ.
        incomes = ["9975", "14250", "209410", "400000"]
        for number, names in FILING_TYPE_NAMES.items():
            expected = run([number] + incomes)
            self.assertEqual(expected.returncode, 0)
            for name in names:
                with self.subTest(name=name):
                    self.assertEqual(run([name] + incomes).stdout, expected.stdout)
        self.assertNotEqual(run(["1"] + incomes).stdout, run(["4"] + incomes).stdout)
        for wrong in ["married", "married_jointly", "head-of-houshold", "sin gle", "01"]:
            with self.subTest(wrong=wrong):
                self.assertEqual(run([wrong, "5"]).returncode, 2)


# Texts for the tabular formats: quotes, commas, white space, non-ASCII,
# ill-formed UTF-8, a NUL, infinities, negatives.
FORMAT_TEXTS = [b"100000", b"50,000", b' "quoted", text ', b"\t9951", b"-5000", b"-0",
                b"1e999", b"-1e999", "\u20ac75000".encode(), b"\xffabc", b"75\x00000",
                b"16777217.000000001", b"523600.02", b"back\\slash", b"\x01\x1f",
                # Past the first 16 bytes: the decoder's blocks and its one-character path.
                b"x" * 20 + "\u20ac".encode() + b"y" * 20 + "\U0001f600".encode(),
                b"1" * 30 + b"\xe2\x82" + b"2" * 30, b"\xed\xa0\x80" + b"9" * 17,
                # DEL and the C1 controls (U+009B is an 8-bit CSI).
                b"9\x7f", "9\u0085".encode(), "\u009b2J".encode(), "\u009f".encode()]


class Formats(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stdin = b"".join(text + b"\n" for text in FORMAT_TEXTS)
        result = run(["head"], cls.stdin)
        assert result.returncode == 0, result.stderr
        cls.sentences = lines(result.stdout)
        assert len(cls.sentences) == len(FORMAT_TEXTS)

    def check_records(self, records):
        self.assertEqual(len(records), len(FORMAT_TEXTS))
        for text, record, sentence in zip(FORMAT_TEXTS, records, self.sentences):
            with self.subTest(text=text):
                # The text as the host read it: ill-formed UTF-8 as U+FFFD.
                self.assertEqual(record["income_text"], text.decode("utf-8", "replace"))
                self.assertEqual(SENTENCE.fullmatch(sentence).groups(), tuple(
                    record[key] for key in ("income_dollars", "tax_dollars", "rate_percent")))

    def test_csv(self):
        result = run(["--format=csv", "head"], self.stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        rows = list(csv.reader(io.StringIO(result.stdout.decode("utf-8"), newline="")))
        self.assertEqual(rows[0], ["income_text", "income_dollars", "tax_dollars", "rate_percent"])
        self.check_records([dict(zip(rows[0], row)) for row in rows[1:]])

    def test_jsonl(self):
        result = run(["--format", "jsonl", "head"], self.stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        # Each amount a JSON number as the sentence shows it, an infinite one
        # 1e999 (which Python's json reads as inf), one of 2^63 or more in
        # magnitude (and only such) its exact digits with an exponent.
        def amount(text):
            if text in ("1e999", "-1e999"):
                return text[:-5] + "inf"
            value = decimal.Decimal(text)
            self.assertEqual("e" in text, abs(value) >= 2**63, text)
            return format(value, ".2f") if "e" in text else text
        records = [json.loads(line, parse_float=amount) for line in lines(result.stdout)]
        for record in records:
            self.assertEqual(list(record),
                             ["income_text", "income_dollars", "tax_dollars", "rate_percent"])
        self.check_records(records)
        self.assertEqual(json.loads(lines(result.stdout)[6])["tax_dollars"], float("inf"))

    def test_controls_are_escaped_or_quoted(self):
        # No control character reaches the output raw: JSON escapes each, CSV
        # quotes each field that holds one.
        controls = re.compile("[\x00-\x1f\x7f-\x9f]")
        result = run(["--format=jsonl", "1"], self.stdin)
        self.assertIsNone(controls.search(result.stdout.decode().replace("\n", "")))
        self.assertIn(r'"income_text":"9\u007f"', result.stdout.decode())
        self.assertIn(r'"income_text":"\u009b2J"', result.stdout.decode())
        result = run(["--format=csv", "1"], self.stdin)
        rows = result.stdout.decode().split("\n")
        for text in FORMAT_TEXTS:
            if controls.search(text.decode("utf-8", "replace")) and b"\n" not in text:
                with self.subTest(text=text):
                    self.assertTrue(any(row.startswith('"' + text.decode() + '",') for row in rows))

    def test_arguments_and_strict(self):
        result = run(["--strict", "--format=jsonl", "head", "a,b", "7e4"])
        self.assertEqual(result.returncode, 1)
        self.assertEqual([json.loads(line)["income_text"] for line in lines(result.stdout)],
                         ["a,b", "7e4"])

    def test_unknown_format_is_a_usage_error(self):
        result = run(["--format=xml", "1", "5"])
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertIn(b"FORMAT", result.stderr)


class Streams(unittest.TestCase):
    def test_long_line(self):
        # A line of LONG_LINE_DIGITS characters between two short ones.
        path = os.path.join(WORK_DIR, "long_line.txt")
        with open(path, "wb") as f:
            f.write(b"9950\n")
            f.write(b"0" * (LONG_LINE_DIGITS - 5) + b"50000\r\n")
            f.write(b"9951")
        with open(path, "rb") as f:
            result = subprocess.run(EMULATOR + [LEVORANT, "--strict", "1"], stdin=f,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
        os.remove(path)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual([SENTENCE.fullmatch(s).group(1) for s in lines(result.stdout)],
                         ["9950.00", "50000.00", "9951.00"])

    def many_lines(self):
        return b"".join(b"%d\n" % (i * 7) for i in range(200000))

    def test_closed_pipe(self):
        # Ends quietly, as cat or seq do: by SIGPIPE (on Windows, status 1),
        # after writing out the reports made so far.
        read_end, write_end = os.pipe()
        os.close(read_end)
        stdin = b"x\n" + self.many_lines()
        try:
            result = run(["--strict", "1"], stdin, stdout=write_end)
        finally:
            os.close(write_end)
        windows = any("wine" in part for part in EMULATOR)
        self.assertEqual(result.returncode, 1 if windows else -signal.SIGPIPE)
        self.assertEqual(messages(result.stderr),
                         ['levorant: line 1: "x" is not a number; read as 0'])

    @unittest.skipUnless(hasattr(fcntl, "F_SETPIPE_SZ"), "the pipe's size cannot be set")
    def test_reader_leaving_during_a_write(self):
        # As `levorant 1 < incomes | head -1`: the reader takes a line and
        # leaves while the host is in the middle of its first write (some 64
        # KiB, into a pipe of one page, of which the reader takes at most two
        # pages), which so ends short; the host ends as quietly as on a pipe
        # closed before it writes.
        path = os.path.join(WORK_DIR, "many_lines.txt")
        with open(path, "wb") as f:
            f.write(self.many_lines())
        read_end, write_end = os.pipe()
        fcntl.fcntl(read_end, fcntl.F_SETPIPE_SZ, 4096)
        try:
            with open(path, "rb") as stdin:
                host = subprocess.Popen(EMULATOR + [LEVORANT, "1"], stdin=stdin, stdout=write_end,
                                        stderr=subprocess.PIPE)
            os.close(write_end)
            with os.fdopen(read_end, "rb") as reader:
                first = reader.readline()
            _, stderr = host.communicate(timeout=TIMEOUT)
        finally:
            os.remove(path)
        self.assertEqual(SENTENCE.fullmatch(first.decode().rstrip("\n")).group(1), "0.00")
        windows = any("wine" in part for part in EMULATOR)
        self.assertEqual((host.returncode, messages(stderr)), (1 if windows else -signal.SIGPIPE, []))

    @unittest.skipIf(EMULATOR or resource is None or not hasattr(os, "fork")
                     or RESERVES_ADDRESS_SPACE,
                     "an address-space limit needs the host to run natively, without a sanitizer")
    def test_out_of_memory_keeps_the_records_made(self):
        # 1000 lines, then one that cannot fit in 1 GB of address space.
        path = os.path.join(WORK_DIR, "huge_line.txt")
        with open(path, "wb") as f:
            f.write(b"".join(b"%d\n" % i for i in range(1, 1001)))
            f.write(b"5" * 300_000_000)
        limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (10**9, 10**9))
        try:
            for args in (["1"], ["--format=csv", "1"]):
                with self.subTest(args=args), open(path, "rb") as f:
                    result = subprocess.run([LEVORANT] + args, stdin=f, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, timeout=TIMEOUT,
                                            preexec_fn=limit)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(messages(result.stderr), ["levorant: out of memory"])
                    records = lines(result.stdout)
                    self.assertEqual(len(records), 1000 + (args[0] == "--format=csv"))
                    self.assertIn("1000.00", records[-1])
        finally:
            os.remove(path)

    @unittest.skipUnless(os.path.exists("/dev/full"), "no /dev/full")
    def test_full_device(self):
        for args, stdin in ((["1"], self.many_lines()), (["1", "5"], b""), (["--help"], b"")):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = run(args, stdin, stdout=full)
                self.assertEqual(result.returncode, 1)
                # Wine's client may add a line of its own when the device is full.
                self.assertRegex(result.stderr.decode(), r"^levorant: cannot write the output: .+\r?\n"
                                 r"(wine client error:\S+\r?\n)?$")

    def test_unreadable_input(self):
        directory = os.open(WORK_DIR, os.O_RDONLY)  # reading a directory fails
        try:
            result = subprocess.run(EMULATOR + [LEVORANT, "1"], stdin=directory,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
        finally:
            os.close(directory)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r"^levorant: cannot read the input: .+\r?\n$")


if __name__ == "__main__":
    os.makedirs(WORK_DIR, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + _unittest_args, verbosity=2)
