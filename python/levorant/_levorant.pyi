# The extension module's calls; levorant's __init__ documents the package
# and defines the forms that a filing type and an income may take.
from typing import Any

from . import FilingTypeLike, IncomeLike

def tax_calculator(filing_type: FilingTypeLike, income: IncomeLike, /) -> str:
    """Returns the sentence that estimates the tax on one yearly income."""

def _estimate(filing_type: FilingTypeLike, income: IncomeLike, /) -> tuple[float, float, float]: ...
def _estimate_into(filing_types: Any, incomes: Any, income_out: Any, tax_out: Any, rate_out: Any,
                   missing: Any = None, /) -> None: ...
