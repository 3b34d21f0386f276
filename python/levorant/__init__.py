"""Yearly United States federal income tax estimate, 2021 brackets.

The Levorant calculation, compiled into the extension module
``levorant._levorant`` from the library's own sources::

    >>> import levorant
    >>> levorant.tax_calculator(levorant.FilingType.MARRIED_JOINTLY, "100000")
    'The income taxes on a yearly income of $100000.00 is $22000.00 with a 22.00 % tax bracket rate.'
    >>> levorant.estimate("single", 50000)
    Estimate(income=50000.0, tax=11000.0, rate_percent=22.0)
    >>> levorant.estimate_many("joint", ["100000", 250000.0])["tax"]
    array([22000., 60000.], dtype=float32)

A filing type is a FilingType, an integer, or a name in any ASCII case:
"1", "single"; "2", "joint", "married-jointly"; "3", "separate",
"married-separately"; "4", "head", "head-of-household".

An income is the text as the user typed it (the longest decimal number at
its start counts, and a text with no number reads as 0), or a number, which
reads as its text str() writes: 0.1 as "0.1", 1e16 as "1e+16", and
float("inf") as "inf", which is no decimal number and so reads as 0. A
NumPy number reads as the Python int or float of its value. None (or
pandas.NA) is no income, which has no estimate. A float NaN is a missing
income in a column, and a ValueError as a single income, where it is more
likely a fault than a gap: pass None for no income.

Every call may be made from any number of threads at once; estimate_many
releases the GIL while it works.
"""

from __future__ import annotations

import array
import enum
import sys
from typing import TYPE_CHECKING, Any, Iterable, NamedTuple, SupportsIndex, Union

from ._levorant import _estimate, _estimate_into, tax_calculator

__all__ = ["Estimate", "FilingType", "estimate", "estimate_many", "tax_calculator"]

# The library's version, as levorant.h has it (tests/version_test.cmake checks).
__version__ = "1.0.0.1"


class FilingType(enum.IntEnum):
    """The filing types: the values that select a bracket table."""

    SINGLE = 1
    MARRIED_JOINTLY = 2
    MARRIED_SEPARATELY = 3
    HEAD_OF_HOUSEHOLD = 4


class Estimate(NamedTuple):
    """One estimate, as the sentence shows it: each the float32 value of the
    sentence's amount, as a Python float, so "%.2f" % e.tax is the
    sentence's tax."""

    income: float
    """The income as read, rounded to float32."""
    tax: float
    """The tax: the income times its bracket's rate, in float32."""
    rate_percent: float
    """The bracket's rate in percent (10.0 to 37.0)."""


if TYPE_CHECKING:  # only for the checker: NumPy is not needed at run time
    import numpy
    import pandas

FilingTypeLike = Union[SupportsIndex, str]
"""A FilingType, an int or NumPy integer (no bool), or a name of a filing type."""
IncomeLike = Union[str, int, float, "numpy.integer[Any]", "numpy.floating[Any]", None]
"""A text as typed, a number (Python's or NumPy's), or None for no income."""


def estimate(filing_type: FilingTypeLike, income: IncomeLike) -> Estimate:
    """Returns the estimate for one yearly income, as numbers.

    filing_type is a FilingType, an integer (any object with __index__, but
    no bool, Python's or NumPy's) from 1 to 4, or a name in any ASCII case:
    "single", "joint", "married-jointly", "separate", "married-separately",
    "head", "head-of-household", or "1" to "4". income is a str, read as
    the library reads the text as typed (the longest decimal number at its
    start; no number reads as 0); an int or a float, read as the text str()
    writes for it; a NumPy number, read as the Python number of its value;
    or None (or pandas.NA) for no income.

    The numbers are those of tax_calculator's sentence. An income inside a
    one-dollar gap of the schedule (over one bracket's upper bound Uk but
    below Uk + 1, such as 9950.5 for a single filer, whose first bracket
    ends at 9950) takes the bracket of the next whole dollar, as the
    schedule reads "over Uk but not over Uk + 1": estimate(1, "9950.5") is
    Estimate(9950.5, 1194.06, 12.0). None stands for no income, for which
    there is no estimate: all three are NaN (the sentence of tax_calculator
    says there is no income).

    Raises ValueError for a filing type other than 1 to 4 or a name that is
    none, an income that holds a NUL character, or a float NaN income (NaN
    is no amount: pass None for no income); TypeError for a bool, or an
    object that is neither a filing type, nor an income; OverflowError
    for a filing type outside the 32-bit signed range.
    """
    return _new_tuple(Estimate, _estimate(filing_type, income))


_new_tuple = tuple.__new__  # Estimate._make without its check of the length

_ACCEPTED_COLUMNS = "a sequence, an iterable, a NumPy array or a pandas Series"


def _has_buffer(value: object) -> bool:
    try:
        memoryview(value).release()  # type: ignore[arg-type]
    except TypeError:
        return False
    return True


def _column(name: str, values: Any) -> tuple[Any, Any, Any]:
    """Returns a column as _estimate_into reads it, the index of a pandas
    Series (or None), and the mask of its missing rows (a NumPy bool
    array, or None)."""
    index = None
    missing = None
    module = type(values).__module__.split(".")[0]
    if module == "pandas" and hasattr(values, "columns"):
        raise TypeError(f"{name} must be {_ACCEPTED_COLUMNS}, not DataFrame "
                        "(pass one of its columns: frame[\"income\"])")
    if module == "pandas" and hasattr(values, "index"):
        index = values.index
        dtype = values.dtype
        if str(dtype) == "string":
            values = values.to_numpy(dtype=object, na_value=None)
        elif hasattr(dtype, "numpy_dtype") and hasattr(values, "isna"):
            # A nullable column (Int64, Float64, boolean): its values, and
            # pandas.NA as missing rows.
            missing = values.isna().to_numpy(dtype=bool)
            values = values.to_numpy(dtype=dtype.numpy_dtype, na_value=dtype.numpy_dtype.type(0))
        else:
            values = values.to_numpy()
    elif module == "numpy" and isinstance(values, sys.modules["numpy"].ma.MaskedArray):
        missing = sys.modules["numpy"].ma.getmaskarray(values)
        values = values.data  # read under the mask: nothing masked is read
    elif (not isinstance(values, (str, bytes)) and not hasattr(values, "__len__")
          and hasattr(values, "__iter__") and not _has_buffer(values)):
        values = tuple(values)  # an iterable: its rows, once
    return values, index, missing


def estimate_many(filing_types: FilingTypeLike | Iterable[FilingTypeLike | None] | pandas.Series,
                  incomes: Iterable[IncomeLike] | pandas.Series) -> Any:
    """Estimates a column of incomes at once, in C, with the GIL released.

    Each filing type and income reads as estimate reads it: a FilingType,
    an integer or a name ("single", "joint", "married-jointly", "separate",
    "married-separately", "head", "head-of-household", "1" to "4"); a text
    as typed, or a number as the text str() writes for it.

    filing_types is one filing type for every row, which follows
    estimate's rules (a name that is none or a number other than 1 to 4 is
    a ValueError, None a TypeError), or a column of them as long as
    incomes, in which a row of None, NaN, pandas.NA, a masked row, a number
    other than 1 to 4 or a text that is no name has no estimate. A column
    of floats may hold only whole numbers and NaN, as pandas' read_csv
    makes of a column of numbers with blanks. incomes is any sequence or
    iterable of str, int, float, NumPy numbers or None, a NumPy array (of
    numbers in either byte order, or of str_; a masked array is read under
    its mask) or a pandas Series (nullable Int64 and Float64 ones too). A
    missing income, None, pandas.NA, a float NaN or a masked row, has no
    estimate; an infinite float reads as "inf", so as 0. A DataFrame is no
    column: pass one of its columns.

    Returns the columns "income", "tax" and "rate_percent" as float32, the
    values that estimate gives for each row, NaN in all three where a row
    has no filing type or no income: a pandas DataFrame with the Series'
    index when incomes (or else filing_types) is a Series, else a dict of
    NumPy arrays when NumPy can be imported, else a dict of
    array.array("f"). NumPy and pandas are not needed otherwise.

    Raises ValueError when the columns differ in length (naming both), are
    two Series with different indexes (align them first, as pandas would
    not be asked to here), or an income holds a NUL; TypeError naming the
    row of a bool or of an object that is not an income or a filing type,
    or for a column that is none of the forms above; OverflowError for one
    filing type outside the 32-bit signed range.
    """
    # Texts and bytes are no columns (bytes would read as small integers).
    for name, value in (("filing_types", filing_types), ("incomes", incomes)):
        if isinstance(value, (bytes, bytearray)) or (name == "incomes" and isinstance(value, str)):
            raise TypeError(f"{name} must be a column, not {type(value).__name__}")
    incomes, index, missing = _column("incomes", incomes)
    if isinstance(filing_types, (str, int)):
        types_index = None
    else:
        filing_types, types_index, types_missing = _column("filing_types", filing_types)
        if types_missing is not None:
            # Columns of different lengths are refused before the mask is read.
            missing = types_missing if missing is None or len(missing) != len(types_missing) \
                else missing | types_missing
    if index is None:
        index = types_index
    elif types_index is not None and not index.equals(types_index):
        raise ValueError("filing_types and incomes are Series with different indexes: align "
                         "them first (for example filing_types.reindex(incomes.index)), or pass "
                         "one of them as a NumPy array to pair the rows by position")
    try:
        rows = len(incomes)
    except TypeError:
        if not _has_buffer(incomes):
            raise TypeError(f"incomes must be {_ACCEPTED_COLUMNS}, not "
                            f"{type(incomes).__name__}") from None
        rows = len(memoryview(incomes))
    columns = _new_columns(rows)
    _estimate_into(filing_types, incomes, *columns.values(), missing)
    if index is not None:
        import pandas

        return pandas.DataFrame(columns, index=index, copy=False)
    return columns


def _new_columns(rows: int) -> dict[str, Any]:
    """Three float32 columns of `rows` rows: NumPy arrays where NumPy
    imports, else array.array("f")."""
    numpy = sys.modules.get("numpy")
    if numpy is None:
        try:
            import numpy
        except ImportError:
            numpy = None
    names = ("income", "tax", "rate_percent")
    if numpy is not None:
        return {name: numpy.empty(rows, dtype=numpy.float32) for name in names}
    return {name: array.array("f", bytes(4 * rows)) for name in names}
