"""Tests of the levorant package: the shared table of cases through every
call, incomes as numbers and as every kind of column, the errors, the
names of the filing types, threads calling at once, and no leaks.

Run against the package as built (the extension module beside its Python
files), for example:

    PYTHONPATH=out/default/python /usr/bin/python3 -m unittest discover -s python/tests -v
"""

from __future__ import annotations

import array
import enum
import gc
import math
import os
import pydoc
import random
import re
import resource
import struct
import subprocess
import sys
import threading
import unittest
from pathlib import Path

import levorant
from levorant import Estimate, FilingType, estimate, estimate_many, tax_calculator

try:
    import numpy
except ImportError:
    numpy = None
try:
    import pandas
except ImportError:
    pandas = None

REPOSITORY = Path(__file__).resolve().parents[2]
CASES_TSV = REPOSITORY / "tests" / "data" / "cases.tsv"
sys.path.insert(0, str(REPOSITORY / "tests" / "data"))
import cases_tsv  # noqa: E402  (the table's reader)
HEADER = REPOSITORY / "include" / "levorant.h"
NAMES_HEADER = REPOSITORY / "src" / "brackets" / "filing_type_names.h"
EXPECTED_100000_JOINTLY = ("The income taxes on a yearly income of $100000.00 is $22000.00"
                           " with a 22.00 % tax bracket rate.")
SENTENCE = re.compile(r"The income taxes on a yearly income of \$(\S+) is \$(\S+) with a (\S+) % tax"
                      r" bracket rate\.")


def read_cases() -> list[tuple[int, int, str | None, str]]:
    """Returns the rows of the shared table as (line, type, income, sentence),
    each income a str built from its UTF-16 code units, so that lone
    surrogates stay what they are."""
    return [(case.line, case.filing_type,
             None if case.units is None
             else cases_tsv.utf16le(case.units).decode("utf-16-le", "surrogatepass"),
             case.sentence) for case in cases_tsv.read_cases(CASES_TSV)]


CASES = read_cases()



def float32(value: float) -> bytes:
    """The float32 bit pattern of a value (NaNs all alike)."""
    return b"nan" if math.isnan(value) else struct.pack("<f", value)


def rows_of(columns) -> list[tuple[bytes, bytes, bytes]]:
    """The rows of estimate_many's columns, each as float32 bit patterns."""
    names = ("income", "tax", "rate_percent")
    return [tuple(float32(float(value)) for value in row) for row in zip(*(columns[n] for n in names))]


def expected_rows(filing_types, incomes) -> list[tuple[bytes, bytes, bytes]]:
    """What estimate_many must give: estimate of each row, NaN where it has none."""
    if isinstance(filing_types, (str, int)):
        filing_types = [filing_types] * len(incomes)
    rows = []
    for filing_type, income in zip(filing_types, incomes):
        try:
            row = estimate(filing_type, income)
        except (ValueError, TypeError, OverflowError):
            row = (math.nan,) * 3
        rows.append(tuple(float32(value) for value in row))
    return rows


class CasesTableTest(unittest.TestCase):
    """Every row of the shared table through each call."""

    def test_sentences(self):
        self.assertTrue(CASES, "the table of cases is empty")
        for number, filing_type, income, expected in CASES:
            with self.subTest(line=number):
                self.assertEqual(tax_calculator(filing_type, income), expected)

    def test_estimates_are_the_sentences_numbers(self):
        rows = 0
        for number, filing_type, income, expected in CASES:
            match = SENTENCE.fullmatch(expected)
            with self.subTest(line=number):
                if match is None or income is None:
                    # No estimate: a filing type other than 1 to 4, or no income.
                    if not 1 <= filing_type <= 4:
                        with self.assertRaises(ValueError):
                            estimate(filing_type, income)
                    else:
                        self.assertTrue(all(math.isnan(v) for v in estimate(filing_type, income)))
                    continue
                rows += 1
                result = estimate(filing_type, income)
                self.assertIsInstance(result, Estimate)
                self.assertEqual(["%.2f" % value for value in result], list(match.groups()))
                # Each a float32 value.
                self.assertEqual(list(result), [struct.unpack("<f", float32(v))[0] for v in result])
        self.assertGreater(rows, 300)

    def test_estimate_many_over_the_table(self):
        types = [filing_type for _, filing_type, _, _ in CASES]
        incomes = [income for _, _, income, _ in CASES]
        self.assertEqual(rows_of(estimate_many(types, incomes)), expected_rows(types, incomes))
        for filing_type in FilingType:
            with self.subTest(filing_type=filing_type):
                self.assertEqual(rows_of(estimate_many(filing_type, incomes)),
                                 expected_rows(filing_type, incomes))

    def test_filing_type_members_select_their_tables(self):
        income = "100000"
        for member, numeral in zip(FilingType, range(1, 5)):
            with self.subTest(member=member):
                self.assertEqual(member, numeral)
                self.assertEqual(tax_calculator(member, income), tax_calculator(numeral, income))
        self.assertEqual(tax_calculator(FilingType.MARRIED_JOINTLY, income), EXPECTED_100000_JOINTLY)

    def test_texts_the_library_reads_whole(self):
        long_text = "0" * 1_000_000 + "100000"
        # A million leading zeros: the whole text reaches the library.
        self.assertEqual(tax_calculator(FilingType.MARRIED_JOINTLY, long_text), EXPECTED_100000_JOINTLY)
        self.assertEqual(estimate(2, long_text), (100000.0, 22000.0, 22.0))
        self.assertEqual(rows_of(estimate_many(2, [long_text, "1"])),
                         expected_rows(2, ["100000", "1"]))
        # A character beyond the BMP (a surrogate pair) ends the number.
        self.assertEqual(tax_calculator(2, "100000\N{GRINNING FACE}1"), EXPECTED_100000_JOINTLY)


class FilingTypeNamesTest(unittest.TestCase):
    def test_every_name_of_the_header_in_any_case(self):
        entries = re.findall(r'\{"([^"]+)", (\w+)\}', NAMES_HEADER.read_text(encoding="utf-8"))
        members = {"Single": 1, "MarriedJointly": 2, "MarriedSeparately": 3, "HeadOfHousehold": 4}
        self.assertGreater(len(entries), 4)
        for name, member in entries:
            for spelling in (name, name.upper(), name.title()):
                with self.subTest(name=spelling):
                    self.assertEqual(tax_calculator(spelling, "100000"),
                                     tax_calculator(members[member], "100000"))
                    self.assertEqual(estimate(spelling, 1), estimate(members[member], 1))
        for no_name in ("", " single", "single ", "05", "+1", "singles", "married jointly", "\u0131"):
            with self.subTest(name=no_name):
                with self.assertRaisesRegex(ValueError, "is not a filing type; the names are: 1, single"):
                    tax_calculator(no_name, "1")
                with self.assertRaises(ValueError):
                    estimate(no_name, "1")

    def test_filing_types_match_the_header(self):
        macros = dict(re.findall(r"^#define\s+LEVORANT_(\w+)\s+(\d+)\s*$",
                                 HEADER.read_text(encoding="utf-8"), re.MULTILINE))
        # Every number the header defines, but its version and the capacity, is a filing type.
        filing_types = {name: int(value) for name, value in macros.items()
                        if not name.startswith("VERSION") and name != "RESULT_CAPACITY"}
        self.assertEqual(filing_types, {member.name: member.value for member in FilingType})


class ArgumentsTest(unittest.TestCase):
    def test_accepted_arguments(self):
        class Index:
            def __index__(self):
                return 2

        class Text(str):
            pass

        for filing_type, income in [(Index(), "100000"), (2, Text("100000")), ("JOINT", "100000")]:
            with self.subTest(filing_type=filing_type, income=income):
                self.assertEqual(tax_calculator(filing_type, income), EXPECTED_100000_JOINTLY)

    def test_errors_of_one_income(self):
        errors = [
            # filing type, income, exception, words of the message
            (1, b"50000", TypeError, "income must be str, int, float or None, not bytes"),
            (1, bytearray(b"5"), TypeError, "not bytearray"),
            (1, True, TypeError, "income must be str, int, float or None, not bool"),
            (1, False, TypeError, "not bool"),
            (1, 5 + 0j, TypeError, "not complex"),
            (1, ["50000"], TypeError, "not list"),
            (1.0, "50000", TypeError, "filing_type must be an integer or a filing type name, not float"),
            (None, "50000", TypeError, "not NoneType"),
            (True, "50000", TypeError, "not bool"),
            (2**31, "50000", OverflowError, "2147483648 is outside the 32-bit signed range"),
            (-(2**31) - 1, "50000", OverflowError, "-2147483649 is outside"),
            (1, "500\0" + "00", ValueError, "embedded null character"),
            (1, "\0", ValueError, "embedded null character"),
            (1, float("nan"), ValueError, "income is NaN, which is no amount (None stands for no income)"),
            (1, -float("nan"), ValueError, "income is NaN"),
        ]
        if numpy is not None:
            errors += [
                (numpy.True_, "50000", TypeError, "filing_type must be an integer or a filing type name, not bool_"),
                (numpy.False_, "50000", TypeError, "not bool_"),
                (1, numpy.float64("nan"), ValueError, "income is NaN"),
                (1, numpy.float16("nan"), ValueError, "income is NaN"),
            ]
        for call in (tax_calculator, estimate):
            for filing_type, income, exception, message in errors:
                with self.subTest(call=call.__name__, filing_type=filing_type, income=income):
                    with self.assertRaises(exception) as caught:
                        call(filing_type, income)
                    self.assertIn(message, str(caught.exception))
        # Only estimate refuses a number that is no filing type.
        for filing_type in (0, 5, -1, 2**31 - 1):
            with self.subTest(filing_type=filing_type):
                self.assertIn(f"The filing type {filing_type} is not one of", tax_calculator(filing_type, "1"))
                with self.assertRaisesRegex(ValueError, f"filing_type {filing_type} is not a filing type"):
                    estimate(filing_type, "1")

    def test_errors_of_columns(self):
        errors = [
            # filing types, incomes, exception, message
            ([1, 2], ["1"], ValueError, "differ in length: 2 filing types, 1 incomes"),
            ([1], ["1", "2", "3"], ValueError, "1 filing types, 3 incomes"),
            (1, ["1", True], TypeError, "incomes[1] must be str, int, float or None, not bool"),
            (1, ["1", "2", b"3"], TypeError, "incomes[2] must be str, int, float or None, not bytes"),
            (1, [object()], TypeError, "incomes[0] must be str, int, float or None, not object"),
            (1, ["1", "5\0"], ValueError, "incomes[1] contains an embedded null character"),
            # Among the first rows of a column, which are estimated as they
            # are read, and after them.
            (1, ["1"] * 700 + ["5\0"] + ["2"] * 5000, ValueError, "incomes[700] contains an embedded null"),
            (1, ["1"] * 3000 + ["5\0"] + ["2"] * 5000, ValueError, "incomes[3000] contains an embedded null"),
            ([1, True], ["1", "2"], TypeError, "filing_types[1] must be an integer or a filing type name, not bool"),
            ([1, 2.0], ["1", "2"], TypeError, "filing_types[1] must be an integer or a filing type name, not float"),
            (1.5, ["1"], TypeError, "filing_types must be an integer, a filing type name or a sequence of them, not float"),
            (True, ["1"], TypeError, "not bool"),
            (1, "100", TypeError, "incomes must be a column, not str"),
            (1, b"100", TypeError, "incomes must be a column, not bytes"),
            (b"\x01", ["1"], TypeError, "filing_types must be a column, not bytes"),
            (1, bytearray(b"12"), TypeError, "incomes must be a column, not bytearray"),
            (1, 100, TypeError, "incomes must be a sequence, an iterable, a NumPy array or a pandas Series, not int"),
            # One filing type for every row follows estimate's rules.
            ("singel", ["1"], ValueError, "filing_types 'singel' is not a filing type; the names are: 1, single"),
            ("", ["1"], ValueError, "is not a filing type"),
            (None, ["1"], TypeError, "filing_types must be an integer, a filing type name or a sequence of them, not NoneType"),
            (2**31, ["1"], OverflowError, "filing_types 2147483648 is outside the 32-bit signed range"),
            (-(2**40), [], OverflowError, "outside the 32-bit signed range"),
            (5, ["1"], ValueError, "filing_types 5 is not a filing type (1 to 4)"),
            (0, [], ValueError, "filing_types 0 is not a filing type (1 to 4)"),
        ]
        if numpy is not None:
            errors += [
                (1, numpy.array([True, False]), TypeError, "incomes[0] must be str, int, float or None, not bool_"),
                (1, numpy.array([b"100"]), TypeError, "incomes[0] must be str, int, float or None, not bytes_"),
                (1, numpy.array(["1", "5\0x"]), ValueError, "incomes[1] contains an embedded null character"),
                (1, numpy.zeros((2, 2)), ValueError, "incomes must be one-dimensional, not of 2 dimensions"),
                (numpy.array([1, 2]), numpy.array([1.0]), ValueError, "2 filing types, 1 incomes"),
                # No NumPy bool is a filing type, as no bool is.
                (numpy.True_, ["1"], TypeError, "filing_types must be an integer, a filing type name or a sequence of them, not bool_"),
                (numpy.array([True, False]), [1, 2], TypeError, "filing_types[0] must be an integer or a filing type name, not bool_"),
                (numpy.array([False]), numpy.array([1.0]), TypeError, "not bool_"),
                # Floats as filing types: whole numbers and NaN only.
                (numpy.array([1.0, 2.5]), [1, 2], TypeError, "filing_types[1] is not a whole number"),
                (numpy.array([numpy.nan, numpy.inf]), [1, 2], TypeError, "filing_types[1] is not a whole number"),
                (numpy.array([4, -0.5], dtype=">f4"), [1, 2], TypeError, "filing_types[1] is not a whole number"),
                (numpy.array([1.0] * 600 + [2.5] + [1.0] * 5000), ["1"] * 5601, TypeError,
                 "filing_types[600] is not a whole number"),
                (numpy.array([1.0, 2.0]), [1, 2, 3], ValueError, "2 filing types, 3 incomes"),
            ]
        if pandas is not None:
            frame = pandas.DataFrame({"status": ["single", "joint"], "income": ["1", "2"]})
            errors += [
                # A DataFrame is no column, even of one column.
                (1, frame[["income"]], TypeError, "incomes must be a sequence, an iterable, a NumPy array or a pandas Series, not DataFrame"),
                (1, frame, TypeError, "not DataFrame"),
                (frame[["status"]], frame["income"], TypeError, "filing_types must be a sequence, an iterable, a NumPy array or a pandas Series, not DataFrame"),
                # Two Series are paired by their indexes or not at all.
                (frame["status"], frame["income"][::-1], ValueError, "Series with different indexes"),
                (frame["status"].set_axis([5, 6]), frame["income"], ValueError, "different indexes"),
                (frame["status"][:1], frame["income"], ValueError, "different indexes"),
            ]
        for filing_types, incomes, exception, message in errors:
            with self.subTest(filing_types=filing_types, incomes=incomes):
                with self.assertRaises(exception) as caught:
                    estimate_many(filing_types, incomes)
                self.assertIn(message, str(caught.exception))


class HelpTest(unittest.TestCase):
    def test_help_shows_the_input_rules(self):
        # What help() shows of each call: the forms of its arguments, what
        # is missing, and what it raises.
        common = ["FilingType", "head-of-household", "str()", "NumPy", "None", "NaN",
                  "ValueError", "TypeError", "OverflowError"]
        for call, words in [(tax_calculator, common + ["NUL"]),
                            (estimate, common + ["NUL", "pandas.NA"]),
                            (estimate_many, common + ["pandas.NA", "masked", "Series", "DataFrame",
                                                      "indexes", "read_csv", "float32"])]:
            text = pydoc.render_doc(call, renderer=pydoc.plaintext)
            for word in words:
                with self.subTest(call=call.__name__, word=word):
                    self.assertIn(word, text)


def generated_incomes(count: int, seed: int) -> list:
    """Numbers of every kind around the brackets' bounds and far beyond."""
    generator = random.Random(seed)
    bounds = [9950, 19900, 40525, 86375, 164925, 209425, 314150, 523600, 628300, 14200, 54200]
    incomes = [0, -0.0, 0.1, 1e16, 1e-07, 1e300, -1e300, 5e-324, 2**53 + 1, 2**63 - 1, -(2**63),
               2**64 + 1, 10**30, float("inf"), float("-inf"), float("nan"), 3.4028235677973366e38,
               3.4028235677973362e38, 16777217, 9950.5, 9950.999999]
    while len(incomes) < count:
        bound = generator.choice(bounds)
        kind = generator.randrange(4)
        if kind == 0:
            incomes.append(bound + generator.uniform(-2, 2))
        elif kind == 1:
            incomes.append(generator.randrange(-10**6, 10**7))
        elif kind == 2:
            incomes.append(math.ldexp(generator.random(), generator.randrange(-60, 140)))
        else:
            incomes.append(round(bound + generator.uniform(-1, 1), generator.randrange(0, 4)))
    return incomes


class NumberIncomeTest(unittest.TestCase):
    """An int or a float income reads as the text str() writes for it."""

    def test_numbers_read_as_their_text(self):
        class Amount(enum.IntEnum):
            BONUS = 9950  # writes itself "Amount.BONUS" with str() before 3.11

        numbers = [
            # number, the text it must read as
            (Amount.BONUS, "9950"),
            (2**53 + 1, "9007199254740993"),
            (10**400, "1" + "0" * 400),
            (1e16, "1e+16"),
            (-0.0, "-0.0"),
            (float("inf"), "inf"),
        ] + [(number, repr(number)) for number in generated_incomes(2000, 1) if number == number]
        for number, text in numbers:
            for filing_type in (FilingType.SINGLE, FilingType.HEAD_OF_HOUSEHOLD):
                with self.subTest(text=text, filing_type=filing_type):
                    self.assertEqual(tax_calculator(filing_type, number), tax_calculator(filing_type, text))
                    self.assertEqual(estimate(filing_type, number), estimate(filing_type, text))

    def test_table_rows_written_as_numbers(self):
        # Every row whose text is how str() writes an int or a float gets
        # its sentence when given as that number.
        rows = 0
        for number, filing_type, income, expected in CASES:
            for kind in (int, float):
                try:
                    value = kind(income)
                except (TypeError, ValueError):
                    continue
                if str(value) != income or value != value:  # a NaN is refused (NaNIncomeTest)
                    continue
                rows += 1
                with self.subTest(line=number, kind=kind.__name__):
                    self.assertEqual(tax_calculator(filing_type, value), expected)
        self.assertGreater(rows, 20, "too few rows of the table are numbers as str() writes them")

    def test_an_int_longer_than_str_allows(self):
        limit = getattr(sys, "get_int_max_str_digits", lambda: 0)()
        if not limit:
            self.skipTest("this Python writes an int of any length")
        for call in (tax_calculator, estimate, lambda t, i: estimate_many(t, [i])):
            with self.assertRaises(ValueError):
                call(1, 10 ** (limit + 1))

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_numpy_scalars_read_as_python_numbers(self):
        values = [numpy.float32(0.1), numpy.float64(0.1), numpy.float16(9950.5), numpy.int64(2**62 + 1),
                  numpy.uint64(2**64 - 1), numpy.int8(-5), numpy.float32("inf"), numpy.longdouble(1e16),
                  numpy.str_("100000")]
        for value in values:
            python = str(value) if isinstance(value, str) else value.item() if value.dtype.kind in "iu" else float(value)
            with self.subTest(value=repr(value)):
                self.assertEqual(tax_calculator(3, value), tax_calculator(3, str(python)))
                self.assertEqual(estimate(3, value), estimate(3, str(python)))
                self.assertEqual(rows_of(estimate_many(3, [value])), expected_rows(3, [str(python)]))


class ColumnsTest(unittest.TestCase):
    """estimate_many over every kind of column equals estimate row by row."""

    INCOMES = generated_incomes(3000, 2)

    def check(self, filing_types, incomes, like=None):
        """estimate_many(filing_types, incomes) against estimate over the
        rows `like` (the same rows as Python objects; incomes if None)."""
        like = incomes if like is None else like
        result = estimate_many(filing_types, incomes)
        self.assertEqual(rows_of(result), expected_rows(filing_types, list(like)))
        return result

    def test_sequences_and_iterables(self):
        texts = [repr(number) for number in self.INCOMES] + ["", " 12.5e3x", "\ud800", "\u00e9", "x\U0001F600", None]
        for name, column in [("list of str", texts), ("tuple", tuple(texts)),
                             ("generator", (text for text in texts)),
                             ("numbers", self.INCOMES), ("mixed", texts[:100] + self.INCOMES[:100])]:
            like = texts if name in ("tuple", "generator") else column
            with self.subTest(column=name):
                self.check(FilingType.HEAD_OF_HOUSEHOLD, column, like)
        self.assertEqual(rows_of(estimate_many(1, [])), [])

    def test_filing_type_columns(self):
        generator = random.Random(3)
        names = ["1", "single", "Joint", "MARRIED-JOINTLY", "3", "separate", "head", 4, 2, 0, 5, -1,
                 2**40, "bogus", None, float("nan"), FilingType.SINGLE]
        types = [generator.choice(names) for _ in self.INCOMES]
        result = self.check(types, self.INCOMES)
        # Rows with no filing type are NaN in all three columns.
        for row, filing_type in enumerate(types):
            if filing_type in (0, 5, -1, 2**40, "bogus", None) or filing_type != filing_type:
                self.assertTrue(all(math.isnan(result[name][row]) for name in result), row)

    def test_array_array_columns(self):
        doubles = array.array("d", [float(x) for x in self.INCOMES])
        self.check(2, doubles, list(doubles))
        ints = array.array("q", [int(x) for x in self.INCOMES if isinstance(x, int) and -2**63 <= x < 2**63])
        self.check(array.array("b", [1, 2, 3, 4] * (len(ints) // 4) + [1] * (len(ints) % 4)), ints, list(ints))

    @unittest.skipIf(numpy is None, "NumPy is not installed")
    def test_numpy_columns(self):
        finite = [float(x) for x in self.INCOMES]
        doubles = numpy.array(finite)
        with numpy.errstate(over="ignore"):  # beyond float32 and float16: infinities
            floats = doubles.astype(numpy.float32)
            halves = floats.astype(numpy.float16)
        types = numpy.array([1, 2, 3, 4, 5] * (len(finite) // 5) + [1] * (len(finite) % 5), dtype=numpy.int16)
        int_rows = numpy.array([int(x) if abs(x) < 2**62 else 0 for x in finite], dtype=numpy.int64)
        columns = [
            ("float64", doubles, finite),
            ("float32", floats, [float(x) for x in floats]),
            ("float16", halves, [float(x) for x in halves]),
            ("big-endian float64", doubles.astype(">f8"), finite),
            ("strided", doubles[::3], finite[::3]),
            # A view one byte into a buffer: no element is aligned for its type.
            ("unaligned float64", numpy.frombuffer(b"\0" + doubles.tobytes(), numpy.float64, offset=1), finite),
            ("unaligned int64", numpy.frombuffer(b"\0" + int_rows.tobytes(), numpy.int64, offset=1),
             [int(x) for x in int_rows]),
            ("int64", int_rows, [int(x) for x in int_rows]),
            ("uint64", numpy.array([2**64 - 1, 2**63, 0, 12345], dtype=numpy.uint64), [2**64 - 1, 2**63, 0, 12345]),
            ("int32", int_rows.astype(numpy.int32), [int(x) for x in int_rows.astype(numpy.int32)]),
            ("str_", numpy.array([repr(x) for x in finite] + ["\U0001F600", ""]), [repr(x) for x in finite] + ["\U0001F600", ""]),
            ("object", numpy.array(finite[:50] + ["1e5", None], dtype=object), finite[:50] + ["1e5", None]),
        ]
        for name, column, like in columns:
            with self.subTest(column=name):
                result = self.check(4, column, like)
                self.assertEqual(sorted(result), ["income", "rate_percent", "tax"])
                self.assertTrue(all(result[key].dtype == numpy.float32 for key in result))
        self.check(types, doubles, finite)
        self.check(types.astype(numpy.uint8), doubles, finite)
        names = numpy.array(["single", "JOINT", "3", "head", "x", ""] * (len(finite) // 6) + ["4"] * (len(finite) % 6))
        self.check(names, doubles, finite)

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_pandas_series(self):
        index = pandas.RangeIndex(100, 100 + 3 * len(self.INCOMES), 3)
        texts = pandas.Series([repr(x) for x in self.INCOMES], index=index)
        numbers = pandas.Series([float(x) for x in self.INCOMES], index=index)
        types = pandas.Series(["single", 2, "3", "Head", None] * (len(index) // 5), index=index[: len(index) // 5 * 5])
        for incomes, like in [(texts, list(texts)), (numbers, list(numbers)),
                              (texts.astype("string"), list(texts))]:
            with self.subTest(dtype=str(incomes.dtype)):
                frame = estimate_many(1, incomes)
                self.assertIsInstance(frame, pandas.DataFrame)
                self.assertTrue(frame.index.equals(index))
                self.assertEqual(list(frame.columns), ["income", "tax", "rate_percent"])
                self.assertEqual(rows_of(frame), expected_rows(1, like))
        frame = estimate_many(types, numbers[: len(types)])
        self.assertEqual(rows_of(frame), expected_rows(list(types), list(numbers[: len(types)])))
        self.assertTrue(frame.index.equals(types.index))

    def test_without_numpy(self):
        # NumPy cannot be imported: the columns are array.array("f").
        code = ("import sys; sys.modules['numpy'] = None\n"
                "import array, levorant\n"
                "result = levorant.estimate_many(['head', 2, 9], ['100000', 52000.5, '1'])\n"
                "assert all(isinstance(c, array.array) and c.typecode == 'f' for c in result.values())\n"
                "print([list(result[name]) for name in ('income', 'tax', 'rate_percent')])\n")
        run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=False)
        self.assertEqual(run.returncode, 0, run.stderr)
        expected = [estimate("head", "100000"), estimate(2, 52000.5)]
        nan = float("nan")
        self.assertEqual(run.stdout.strip(), str([[expected[0][k], expected[1][k], nan] for k in range(3)]))


class ThreadsTest(unittest.TestCase):
    def test_threads_at_once(self):
        # Each thread runs its own share of the table over and over, and
        # estimates the whole table as a column.
        thread_count, rounds = 8, 30
        start = threading.Barrier(thread_count)
        wrong = [[] for _ in range(thread_count)]
        types = [filing_type for _, filing_type, _, _ in CASES]
        incomes = [income for _, _, income, _ in CASES]
        expected_columns = rows_of(estimate_many(types, incomes))

        def work(index: int) -> None:
            share = CASES[index::thread_count]
            start.wait()
            for _ in range(rounds):
                for number, filing_type, income, expected in share:
                    if tax_calculator(filing_type, income) != expected:
                        wrong[index].append(number)
                if rows_of(estimate_many(types, incomes)) != expected_columns:
                    wrong[index].append("estimate_many")

        threads = [threading.Thread(target=work, args=(i,)) for i in range(thread_count)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual([lines for lines in wrong if lines], [])


    def test_columns_beside_other_threads(self):
        # Beside another thread the rows are read in longer stretches, as
        # long as its share of the GIL allows: beside an idle one, and beside
        # one that keeps the GIL busy (with a short switch interval, for many
        # stretches), with texts made and kept for some rows, from a list
        # and from a sequence that makes each row's object: the same rows as
        # with no other thread.
        column = [2**70 + row if row % 7 == 0 else "12\ud800" if row % 11 == 0 else
                  None if row % 13 == 0 else repr(row * 1.25) for row in range(300_000)]
        types = ["single", 2, "head", None, 9] * (len(column) // 5)

        class Made:
            """A sequence whose rows are new objects, owned by the reader."""

            def __len__(self) -> int:
                return len(column)

            def __getitem__(self, row: int):
                value = column[row]
                return "%s" % value if isinstance(value, str) else value

        quiet = rows_of(estimate_many(types, column))
        self.assertEqual(quiet[:20], expected_rows(types[:20], column[:20]))
        self.assertEqual(rows_of(estimate_many(types, Made())), quiet)
        running = [True]
        idle = threading.Event()

        def busy() -> None:
            while running[0]:
                pass

        thread = threading.Thread(target=idle.wait)
        thread.start()
        try:
            beside_idle = rows_of(estimate_many(types, column))
        finally:
            idle.set()
            thread.join()
        self.assertEqual(beside_idle, quiet)
        interval = sys.getswitchinterval()
        thread = threading.Thread(target=busy)
        sys.setswitchinterval(1e-4)
        thread.start()
        try:
            busy_rows = [rows_of(estimate_many(types, column)) for _ in range(2)]
            busy_rows.append(rows_of(estimate_many(types, Made())))
        finally:
            running[0] = False
            thread.join()
            sys.setswitchinterval(interval)
        self.assertEqual(busy_rows, [quiet] * 3)


class LeakTest(unittest.TestCase):
    """Nothing is kept: reference counts and peak memory before and after
    many calls, of every path that holds a reference or allocates."""

    def test_no_leaks(self):
        long_text = "1" + "0" * 300  # longer than the stack buffer of a call
        big = 2**70
        surrogate = "12\ud800"
        objects = [long_text, big, surrogate, "100000", 52000.5]
        column = [long_text, big, surrogate, "7", 8.5, None] * 1000
        before = [sys.getrefcount(value) for value in objects]

        def calls(count: int) -> None:
            for _ in range(count // 10):
                for income in objects:
                    tax_calculator(2, income)
                    estimate("head", income)
                for bad in ("5\0", True):
                    try:
                        estimate(1, bad)
                    except (ValueError, TypeError):
                        pass

        def columns(count: int) -> None:
            for _ in range(count):
                estimate_many(["single", 2, "x"] * 2000, column)
                try:
                    estimate_many(1, column + [b"bad"])
                except TypeError:
                    pass

        calls(100_000)
        columns(10)
        gc.collect()
        peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        objects_before = len(gc.get_objects())
        calls(1_000_000)
        columns(100)
        gc.collect()
        self.assertEqual([sys.getrefcount(value) for value in objects], before)
        self.assertLessEqual(len(gc.get_objects()), objects_before + 10)
        # ru_maxrss is in KiB: a leak of a byte per call would show as a MiB.
        # AddressSanitizer holds freed memory back for a while, by design.
        if "libasan" not in os.environ.get("LD_PRELOAD", ""):
            self.assertLess(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - peak, 1024)


if __name__ == "__main__":
    unittest.main()
