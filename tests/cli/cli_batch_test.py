"""Batch mode, --strict and --format of the levorant host, checked from the outside.

    python3 cli_batch_test.py LEVORANT WORK_DIR [EMULATOR] [LONG_LINE_DIGITS]

EMULATOR is the cross-compiling emulator with its arguments separated by '|'
(empty natively). The CSV and JSON output is read back with Python's own
readers and compared with the sentences of the same incomes.
"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import unittest

LEVORANT = sys.argv[1]
WORK_DIR = sys.argv[2]
EMULATOR = [a for a in (sys.argv[3] if len(sys.argv) > 3 else "").split("|") if a]
LONG_LINE_DIGITS = int(sys.argv[4]) if len(sys.argv) > 4 else 10**8
TIMEOUT = 300

SENTENCE = re.compile(
    r"The income taxes on a yearly income of \$(-?(?:\d+\.\d\d|inf)) is \$(-?(?:\d+\.\d\d|inf))"
    r" with a (\d+\.\d\d) % tax bracket rate\.")


def run(args, stdin=b"", stdout=subprocess.PIPE):
    return subprocess.run(EMULATOR + [LEVORANT] + args, input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=TIMEOUT)


def lines(data):
    return data.decode("utf-8").split("\n")[:-1]


def messages(data):
    # Standard error is in text mode on Windows: its lines end with CRLF.
    return lines(data.replace(b"\r\n", b"\n"))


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
    ("75000\u00a0".encode(), ('"75000\u00a0"', "is not a number", "75000")),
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

    def test_arguments_are_counted_on_the_command_line(self):
        result = run(["--strict", "--format=csv", "1", "9950", "50,000", "abc"])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(messages(result.stderr), [
            'levorant: argument 5: "50,000" is not a number; read as 50',
            'levorant: argument 6: "abc" is not a number; read as 0'])
        self.assertEqual(len(lines(result.stdout)), 4)


# Texts for the tabular formats: quotes, commas, white space, non-ASCII,
# ill-formed UTF-8, a NUL, infinities, negatives.
FORMAT_TEXTS = [b"100000", b"50,000", b' "quoted", text ', b"\t9951", b"-5000", b"-0",
                b"1e999", b"-1e999", "\u20ac75000".encode(), b"\xffabc", b"75\x00000",
                b"16777217.000000001", b"523600.02", b"back\\slash", b"\x01\x1f",
                # Past the first 16 bytes: the decoder's blocks and its one-character path.
                b"x" * 20 + "\u20ac".encode() + b"y" * 20 + "\U0001f600".encode(),
                b"1" * 30 + b"\xe2\x82" + b"2" * 30, b"\xed\xa0\x80" + b"9" * 17]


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
                self.assertEqual(SENTENCE.fullmatch(sentence).groups(),
                                 (record["income"], record["tax"], record["rate"]))

    def test_csv(self):
        result = run(["--format=csv", "head"], self.stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        rows = list(csv.reader(io.StringIO(result.stdout.decode("utf-8"), newline="")))
        self.assertEqual(rows[0], ["income_text", "income", "tax", "rate"])
        self.check_records([dict(zip(rows[0], row)) for row in rows[1:]])

    def test_jsonl(self):
        result = run(["--format", "jsonl", "head"], self.stdin)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        records = [json.loads(line) for line in lines(result.stdout)]
        for record in records:
            self.assertEqual(list(record), ["income_text", "income", "tax", "rate"])
        self.check_records(records)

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
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = run(["1"], self.many_lines(), stdout=write_end)
        finally:
            os.close(write_end)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r"^levorant: cannot write the output: .+\r?\n$")

    @unittest.skipUnless(os.path.exists("/dev/full"), "no /dev/full")
    def test_full_device(self):
        for args, stdin in ((["1"], self.many_lines()), (["1", "5"], b""), (["--help"], b"")):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = run(args, stdin, stdout=full)
                self.assertEqual(result.returncode, 1)
                self.assertRegex(result.stderr.decode(), r"^levorant: cannot write the output: .+\r?\n$")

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
    unittest.main(argv=sys.argv[:1], verbosity=2)
