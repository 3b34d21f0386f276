# The extension module's calls; levorant's __init__ documents the package.
from typing import Any, Union

def tax_calculator(filing_type: Union[int, str], income: Union[str, int, float, None], /) -> str:
    """Returns the sentence that estimates the tax on one yearly income."""

def _estimate(filing_type: Union[int, str], income: Union[str, int, float, None], /) -> tuple[float, float, float]: ...
def _estimate_into(filing_types: Any, incomes: Any, income_out: Any, tax_out: Any, rate_out: Any, /) -> None: ...
