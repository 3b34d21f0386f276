"""Reads cases.tsv, the shared table of cases, in the format that
make_cases.py writes and describes at the top of the table: for the hosts'
tests, which each pass its rows through their own calls.

    import cases_tsv
    for case in cases_tsv.read_cases():
        case.filing_type, case.units, case.sentence
"""
import os
import re
from typing import NamedTuple

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases.tsv")

# An escape of the income field, or one character of it.
_FIELD = re.compile(r"\\(u[0-9A-Fa-f]{4}|.)|[^\\]", re.DOTALL)
_ESCAPES = {"\\": 0x5C, "t": 0x09, "n": 0x0A, "r": 0x0D, "v": 0x0B, "f": 0x0C}


class Case(NamedTuple):
    line: int  # the case's line in the table
    filing_type: int
    units: "list[int] | None"  # the income's UTF-16 code units; None for the null income
    sentence: str  # the expected sentence


def income_units(field):
    """The UTF-16 code units of an escaped income field, or None for \\N."""
    if field == "\\N":
        return None
    units = []
    position = 0
    for match in _FIELD.finditer(field):
        if match.start() != position:
            break
        position = match.end()
        escape = match.group(1)
        if escape is None:
            units.append(ord(match.group()))
        elif escape[0] == "u" and len(escape) == 5:
            units.append(int(escape[1:], 16))
        elif escape in _ESCAPES:
            units.append(_ESCAPES[escape])
        else:
            break
    if position != len(field):
        raise ValueError(f"bad escape in income field {field!r}")
    return units


def utf16le(units):
    """The code units as UTF-16LE bytes (lone surrogates as they are)."""
    return b"".join(unit.to_bytes(2, "little") for unit in units)


def text_of(units):
    """The income as a str, or None where a text of Unicode characters
    cannot hold it (the null income, a lone surrogate)."""
    if units is None:
        return None
    try:
        return utf16le(units).decode("utf-16-le")
    except UnicodeDecodeError:
        return None


def read_cases(path=PATH):
    """Every case of the table, in its order."""
    cases = []
    with open(path, encoding="ascii", newline="\n") as table:
        for number, line in enumerate(table, start=1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            filing_type, income, sentence = line.split("\t", 2)
            cases.append(Case(number, int(filing_type), income_units(income), sentence))
    return cases
