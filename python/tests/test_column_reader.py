"""Tests of estimate_many's column reader against the one-value path: every
row of a column, whatever its form (dtype, byte order, stride, alignment,
mask, missing values), must give what estimate gives for that row's value,
and NaN in all three columns for a row that has no value.

Needs NumPy (skipped without it); the Series cases need pandas.
"""

from __future__ import annotations

import io
import math
import random
import struct
import unittest

from levorant import estimate, estimate_many

try:
    import numpy
except ImportError:
    numpy = None
try:
    import pandas
except ImportError:
    pandas = None

NAN_ROW = (b"nan",) * 3


def float32(value: float) -> bytes:
    """The float32 bit pattern of a value (NaNs all alike)."""
    return b"nan" if math.isnan(value) else struct.pack("<f", value)


def rows_of(columns) -> list[tuple[bytes, bytes, bytes]]:
    names = ("income", "tax", "rate_percent")
    return [tuple(float32(float(value)) for value in row) for row in zip(*(columns[n] for n in names))]


def is_missing(value) -> bool:
    """None, pandas.NA, or a float NaN (Python's or NumPy's)."""
    if value is None or (pandas is not None and value is pandas.NA):
        return True
    if isinstance(value, (str, int)) or isinstance(value, numpy.integer):
        return False
    return math.isnan(value)


def one_value_row(filing_type, income) -> tuple[bytes, bytes, bytes]:
    """What estimate says of one row: NaN for a missing value or a filing
    type that is none."""
    if is_missing(filing_type) or is_missing(income):
        return NAN_ROW
    if isinstance(filing_type, float) or (numpy is not None and isinstance(filing_type, numpy.floating)):
        filing_type = int(filing_type)  # a whole number (the column's floats are)
    try:
        result = estimate(filing_type, income)
    except (ValueError, OverflowError):  # no filing type: none of the generated incomes is refused
        return NAN_ROW
    return tuple(float32(value) for value in result)


def python_rows(column, mask=None) -> list:
    """A column's rows as the one-value path takes them: NumPy scalars as
    they are, None where the mask hides a row."""
    rows = list(column) if not hasattr(column, "dtype") else [column[i] for i in range(len(column))]
    if mask is not None:
        rows = [None if hidden else row for row, hidden in zip(rows, mask)]
    return rows


@unittest.skipIf(numpy is None, "NumPy is not installed")
class MissingValuesTest(unittest.TestCase):
    """A missing value gives a NaN row, whatever the column's type."""

    def test_nan_incomes_are_missing(self):
        incomes = [52000.5, math.nan, math.inf, -math.inf, -math.nan, 1e6]
        expected = [one_value_row(1, 52000.5), NAN_ROW, one_value_row(1, "inf"), one_value_row(1, "-inf"),
                    NAN_ROW, one_value_row(1, 1e6)]
        # An infinity reads as the text "inf", so as 0, as before.
        self.assertEqual(expected[2], (float32(0.0), float32(0.0), float32(10.0)))
        for dtype in ("f8", ">f8", "<f4", ">f4", "f2", ">f2"):
            with self.subTest(dtype=dtype):
                with numpy.errstate(over="ignore"):  # beyond float16: infinities
                    column = numpy.array(incomes, dtype=dtype)
                if dtype.endswith("f8"):
                    self.assertEqual(rows_of(estimate_many(1, column)), expected)
                else:  # the narrower floats round the finite incomes
                    self.assertEqual(rows_of(estimate_many(1, column)),
                                     [one_value_row(1, value) for value in python_rows(column)])
                    self.assertEqual([rows_of(estimate_many(1, column))[k] for k in (1, 2, 4)],
                                     [expected[k] for k in (1, 2, 4)])
        for name, column in [("list", incomes), ("object array", numpy.array(incomes, dtype=object))]:
            with self.subTest(column=name):
                self.assertEqual(rows_of(estimate_many(1, column)), expected)

    def test_masked_arrays_are_read_under_their_mask(self):
        mask = [False, True, False, True]
        cases = [
            # what lies under the mask would be refused or estimated if it were read
            ("float64", numpy.array([100.0, 200.0, 300.0, 400.0]), [100.0, None, 300.0, None]),
            ("objects", numpy.array(["100", b"bad", 300, object()], dtype=object), ["100", None, 300, None]),
            ("str_", numpy.array(["100", "5\0", "3e5", "x"]), ["100", None, "3e5", None]),
        ]
        for name, data, like in cases:
            with self.subTest(incomes=name):
                column = numpy.ma.masked_array(data, mask=mask)
                self.assertEqual(rows_of(estimate_many(2, column)), [one_value_row(2, v) for v in like])
        # Filing types masked too: a float 1.5 under the mask is never read.
        types = numpy.ma.masked_array([1.0, 1.5, 4.0, 2.0], mask=[False, True, False, False])
        incomes = numpy.ma.masked_array([10.0, 20.0, 30.0, 40.0], mask=[False, False, True, False])
        self.assertEqual(rows_of(estimate_many(types, incomes)),
                         [one_value_row(1, 10.0), NAN_ROW, NAN_ROW, one_value_row(2, 40.0)])
        # No mask at all (numpy.ma.nomask) reads every row.
        self.assertEqual(rows_of(estimate_many(3, numpy.ma.masked_array([5.0, 6.0]))),
                         [one_value_row(3, 5.0), one_value_row(3, 6.0)])

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_nullable_series(self):
        cases = [
            ("Int64", [100, None, 2**40, -5], [100, None, 2**40, -5]),
            ("UInt8", [255, None, 0, 7], [255, None, 0, 7]),
            ("Float64", [100.25, None, math.nan, 1e300], [100.25, None, None, 1e300]),
            ("Float32", [100.25, None, 7.5, 3e38], [numpy.float32(100.25), None, 7.5, numpy.float32(3e38)]),
            ("string", ["100", None, "5e4", ""], ["100", None, "5e4", ""]),
            ("object", ["100", pandas.NA, 5.5, None], ["100", None, 5.5, None]),
        ]
        for dtype, values, like in cases:
            with self.subTest(dtype=dtype):
                series = pandas.Series(values, dtype=dtype, index=[10, 20, 30, 40])
                frame = estimate_many("head", series)
                self.assertEqual(list(frame.index), [10, 20, 30, 40])
                self.assertEqual(rows_of(frame), [one_value_row(4, v) for v in like])
        # A nullable column of filing types: pandas.NA is a row without one.
        types = pandas.Series([1, pandas.NA, 4, 9], dtype="Int64")
        self.assertEqual(rows_of(estimate_many(types, [10, 20, 30, 40])),
                         [one_value_row(1, 10), NAN_ROW, one_value_row(4, 30), NAN_ROW])
        self.assertEqual(rows_of(estimate_many(["single", pandas.NA], [1, 2])),
                         [one_value_row(1, 1), NAN_ROW])
        with self.assertRaisesRegex(TypeError, r"filing_types\[0\] must be an integer or a filing type name, not bool_"):
            estimate_many(pandas.Series([True, None], dtype="boolean"), [1, 2])

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_pandas_na_as_one_value(self):
        # pandas.NA is no income, as None is; as a filing type it is none.
        from levorant import tax_calculator

        self.assertEqual(tax_calculator(1, pandas.NA), tax_calculator(1, None))
        self.assertEqual(tax_calculator(1, pandas.NA), "No yearly income was given.")
        self.assertTrue(all(math.isnan(value) for value in estimate(1, pandas.NA)))
        for call in (tax_calculator, estimate):
            with self.assertRaisesRegex(TypeError, "filing_type must be an integer or a filing type name, not NAType"):
                call(pandas.NA, "1")
        with self.assertRaisesRegex(TypeError, "filing_types must be an integer, a filing type name or a sequence"):
            estimate_many(pandas.NA, ["1"])

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_a_filing_type_column_with_a_blank_from_read_csv(self):
        table = pandas.read_csv(io.StringIO("status,income\n1,100000\n,200000\n4,300000\n9,1\n2,\n"))
        self.assertEqual(str(table["status"].dtype), "float64")  # the blank made the column float
        frame = estimate_many(table["status"], table["income"])
        self.assertEqual(rows_of(frame), [one_value_row(1, 100000.0), NAN_ROW, one_value_row(4, 300000.0),
                                          NAN_ROW, NAN_ROW])

    def test_wide_text_columns(self):
        # The array's width is no limit: only each value's text counts.
        for width in (1, 5, 32, 33, 100, 4000):
            names = numpy.array(["single", "joint", "3", "head-of-household", "x" * min(width, 40)],
                                dtype=f"U{width}")
            incomes = numpy.array(["50000", "1e5", "75000.5", "9950.5", "12"], dtype=f"U{width}")
            with self.subTest(width=width):
                got = rows_of(estimate_many(names, incomes))
                self.assertEqual(got, [one_value_row(str(t), str(v)) for t, v in zip(names, incomes)])
                if width >= 17:  # every name whole
                    self.assertNotIn(NAN_ROW, got[:4])

    def test_text_columns_that_are_not_aligned(self):
        # A view one byte into a buffer: no code point is aligned for its type.
        names = numpy.array(["single", "joint", "head", "nope"], dtype="U40")
        incomes = numpy.array(["50000", "1e5", "\U0001F600", "7"], dtype="U9")
        shifted = [numpy.frombuffer(b"\0" + column.tobytes(), column.dtype, offset=1) for column in (names, incomes)]
        self.assertEqual(rows_of(estimate_many(*shifted)),
                         [one_value_row(str(t), str(v)) for t, v in zip(names, incomes)])


@unittest.skipIf(numpy is None, "NumPy is not installed")
class SequencesInPlaceTest(unittest.TestCase):
    """A list, a tuple or another sequence is read in place, a row at a
    time, with the GIL; code that a row's object runs may change it."""

    def test_a_text_replaced_after_it_was_read(self):
        incomes = [str(100000 + row) + "".join(["0"] * (row % 3)) for row in range(5000)]
        expected = [one_value_row(2, text) for text in incomes]

        class Replacing:
            """A filing type whose __index__ replaces every income read before it."""

            def __init__(self, row: int):
                self.row = row

            def __index__(self) -> int:
                for before in range(self.row):
                    incomes[before] = "1"  # the texts read so far lose their list's reference
                return 2

        types = [Replacing(row) if row % 1000 == 999 else 2 for row in range(len(incomes))]
        self.assertEqual(rows_of(estimate_many(types, incomes)), expected)

    def test_texts_longer_than_a_row_holds_their_length(self):
        # A row keeps a text's length in 24 bits; longer texts are looked up
        # apart, in row order, on both sides of the rows measured first and
        # of the end of a stretch.
        long_rows = {3: (1 << 24) - 2, 500: (1 << 24) - 1, 1500: 1 << 24, 3000: (1 << 24) + 5, 5000: 1 << 24}
        incomes = []
        for row in range(6000):
            if row in long_rows:
                digits = "%d.25" % (100 + row)
                # Leading zeros keep the value; a length read wrongly would not.
                text = "0" * (long_rows[row] - len(digits)) + digits
                incomes.append(text if row != 3000 else text[:-len(digits) - 1] + "\u00e9" + digits)
            else:
                incomes.append(repr(row * 10.5) if row % 3 else row * 7)
        types = [1 + row % 4 for row in range(len(incomes))]
        expected = [one_value_row(t, income) for t, income in zip(types, incomes)]
        self.assertEqual(expected[1500][0], float32(1600.25))
        for column in (incomes, tuple(incomes)):
            self.assertEqual(rows_of(estimate_many(types, column)), expected)

    def test_a_list_cut_short_while_it_is_read(self):
        incomes = ["1", "2", "3", "4"]

        class Cutting:
            def __index__(self) -> int:
                del incomes[1:]
                return 1

        with self.assertRaisesRegex(RuntimeError, "incomes changed size while it was read"):
            estimate_many([1, Cutting(), 1, 1], incomes)

    def test_other_sequences(self):
        class Texts:
            """A sequence that makes each row's text when it is asked for it."""

            def __len__(self) -> int:
                return 3000

            def __getitem__(self, row: int):
                if not 0 <= row < 3000:
                    raise IndexError(row)
                return ("%d.5" % (row * 37)) if row % 2 else row * 41

        self.assertEqual(rows_of(estimate_many("head", Texts())),
                         [one_value_row(4, Texts()[row]) for row in range(3000)])
        self.assertEqual(rows_of(estimate_many(1, range(0, 90000, 30))),
                         [one_value_row(1, value) for value in range(0, 90000, 30)])

        class Failing(Texts):
            def __getitem__(self, row: int):
                if row == 2000:
                    raise KeyError("row 2000")
                return super().__getitem__(row)

        with self.assertRaisesRegex(KeyError, "row 2000"):
            estimate_many(1, Failing())


def generated_values(generator: random.Random, count: int) -> list:
    """Incomes of every size around the brackets' bounds, as Python numbers."""
    bounds = [9950, 19900, 40525, 86375, 164925, 209425, 314150, 523600, 628300, 14200, 54200, 0]
    values = []
    for _ in range(count):
        kind = generator.randrange(5)
        bound = generator.choice(bounds)
        if kind == 0:
            values.append(bound + generator.uniform(-2, 2))
        elif kind == 1:
            values.append(generator.randrange(-10**6, 10**7))
        elif kind == 2:
            values.append(math.ldexp(generator.random(), generator.randrange(-30, 80)))
        elif kind == 3:
            values.append(generator.choice([0.0, -0.0, math.inf, -math.inf, 1e300, 65504.0, 2**63 + 2048.0]))
        else:
            values.append(bound + generator.choice([-1, 0, 1]))
    return values


INTEGER_DTYPES = ["i1", "i2", "i4", "i8", "u1", "u2", "u4", "u8"]
FLOAT_DTYPES = ["f2", "f4", "f8"]
NAMES = ["1", "single", "Joint", "MARRIED-JOINTLY", "3", "separate", "married-separately", "4", "head",
         "head-of-household", "0", "5", "bogus", "", "Single "]


@unittest.skipIf(numpy is None, "NumPy is not installed")
class GeneratedColumnsTest(unittest.TestCase):
    """Random columns of every form against the one-value path, row by row."""

    def income_column(self, generator: random.Random, rows: int):
        """A random income column, and its rows as Python values (None where missing)."""
        values = generated_values(generator, rows)
        kind = generator.choice(["int", "float", "text", "objects"])
        if kind == "int":
            dtype = numpy.dtype(generator.choice(INTEGER_DTYPES))
            info = numpy.iinfo(dtype)
            column = numpy.array([min(max(int(v) if math.isfinite(v) else 0, info.min), info.max)
                                  for v in values], dtype=dtype)
        elif kind == "float":
            dtype = numpy.dtype(generator.choice(FLOAT_DTYPES))
            with numpy.errstate(over="ignore"):
                column = numpy.array(values, dtype=numpy.float64).astype(dtype)
            for row in generator.sample(range(rows), rows // 7):
                column[row] = numpy.nan
        elif kind == "text":
            texts = [generator.choice([repr(v), "%.2f" % v if math.isfinite(v) else "inf", " 5,000", "x",
                                       "\u00e9" * generator.randrange(3)]) for v in values]
            column = numpy.array(texts, dtype=f"U{generator.choice([1, 8, 33, 64])}")
        else:
            column = numpy.empty(rows, dtype=object)
            for row, value in enumerate(values):
                column[row] = generator.choice([value, repr(value), None, math.nan,
                                                int(value) if math.isfinite(value) else "inf"])
        return column

    def types_column(self, generator: random.Random, rows: int):
        kind = generator.choice(["one", "int", "float", "text", "objects"])
        if kind == "one":
            return generator.choice([1, 2, 3, 4, "single", "Head"])
        if kind == "int":
            return numpy.array([generator.choice([1, 2, 3, 4, 4, 0, 5, 100]) for _ in range(rows)],
                               dtype=generator.choice(INTEGER_DTYPES))
        if kind == "float":
            return numpy.array([generator.choice([1, 2, 3, 4, 7, -1, numpy.nan]) for _ in range(rows)],
                               dtype=generator.choice(FLOAT_DTYPES))
        if kind == "text":
            return numpy.array([generator.choice(NAMES) for _ in range(rows)],
                               dtype=f"U{generator.choice([5, 17, 33, 80])}")
        return numpy.array([generator.choice(NAMES + [1, 4, None, math.nan, 2**40]) for _ in range(rows)],
                           dtype=object)

    def reshaped(self, generator: random.Random, column):
        """The same column in another form: byte order, stride, alignment."""
        if generator.random() < 0.5 and column.dtype.kind in "iuf" and column.dtype.itemsize > 1:
            column = column.astype(column.dtype.newbyteorder())
        choice = generator.randrange(4)
        if choice == 1:  # every other row of a column twice as long
            doubled = numpy.empty(2 * len(column), dtype=column.dtype)
            doubled[::2] = column
            column = doubled[::2]
        elif choice == 2:  # backwards, then read back to front
            column = column[::-1].copy()[::-1]
        elif choice == 3 and column.dtype.kind != "O":  # not aligned for its type
            column = numpy.frombuffer(b"\0" + column.tobytes(), column.dtype, offset=1)
        return column

    def test_generated_columns(self):
        generator = random.Random(25)
        checked = 0
        for case in range(300):
            rows = generator.choice([0, 1, 7, 200, 1500])
            incomes = self.reshaped(generator, self.income_column(generator, rows))
            types = self.types_column(generator, rows)
            if not isinstance(types, (int, str)):
                types = self.reshaped(generator, types)
            mask = None
            if generator.random() < 0.3:
                mask = [generator.random() < 0.2 for _ in range(rows)]
                incomes = numpy.ma.masked_array(incomes, mask=mask)
            type_rows = [types] * rows if isinstance(types, (int, str)) else python_rows(types)
            income_rows = python_rows(incomes.data if mask is not None else incomes, mask)
            expected = [one_value_row(t, v) for t, v in zip(type_rows, income_rows)]
            form = (f"types {getattr(types, 'dtype', types)!s}, incomes {incomes.dtype.str} "
                    f"strides {incomes.strides}, {rows} rows, mask {mask is not None}")
            with self.subTest(case=case, form=form):
                self.assertEqual(rows_of(estimate_many(types, incomes)), expected)
            checked += rows
        self.assertGreater(checked, 100_000)

    @unittest.skipIf(pandas is None, "pandas is not installed")
    def test_generated_nullable_series(self):
        generator = random.Random(26)
        for case in range(60):
            rows = generator.choice([1, 50, 700])
            values = generated_values(generator, rows)
            dtype = generator.choice(["Int64", "Int32", "UInt16", "Float64", "Float32"])
            if dtype.startswith("Float"):
                data = [v if math.isfinite(v) and abs(v) < 3e38 else 0.5 for v in values]
            else:
                low, high = (0, 65535) if dtype == "UInt16" else (-2**31, 2**31 - 1)
                data = [min(max(int(v) if math.isfinite(v) else 0, low), high) for v in values]
            data = [pandas.NA if generator.random() < 0.2 else v for v in data]
            series = pandas.Series(data, dtype=dtype)
            types = pandas.Series([generator.choice([1, 2, 3, 4, None]) for _ in range(rows)], dtype="Int8")
            like = [None if v is pandas.NA else (numpy.float32(v) if dtype == "Float32" else v) for v in data]
            with self.subTest(case=case, dtype=dtype):
                self.assertEqual(rows_of(estimate_many(types, series)),
                                 [one_value_row(None if t is pandas.NA else int(t), v)
                                  for t, v in zip(types, like)])


if __name__ == "__main__":
    unittest.main()
