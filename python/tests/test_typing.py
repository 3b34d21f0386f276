"""The package's type hints accept what its documentation accepts: mypy
(Debian's mypy) checks a file of the documented calls against the package
as built, and must flag the calls that the documentation refuses.

Skipped where mypy is not installed.
"""

from __future__ import annotations

import os
import site
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

import levorant

try:
    import mypy.api  # noqa: F401  (only whether it is there)
except ImportError:
    MYPY = False
else:
    MYPY = True

ACCEPTED = """
    import array
    import numpy
    import pandas
    import levorant
    from levorant import Estimate, FilingType, estimate, estimate_many, tax_calculator

    sentence: str = tax_calculator(FilingType.SINGLE, "50000")
    tax_calculator(2, 100000)
    tax_calculator("joint", 5.5)
    tax_calculator(numpy.int32(4), numpy.float32(7.5))
    tax_calculator(numpy.int64(1), numpy.uint64(3))
    tax_calculator(1, None)
    numbers: Estimate = estimate("head", numpy.float16(9950.5))
    estimate(numpy.int8(3), numpy.str_("100"))
    tax: float = numbers.tax
    estimate_many(1, ["1", 2, 3.5, None])
    estimate_many("single", numpy.array([1.0, 2.0]))
    estimate_many(numpy.array([1, 2]), numpy.ma.masked_array([1.0, 2.0], mask=[False, True]))
    estimate_many(pandas.Series(["single", "joint"]), pandas.Series(["1", "2"]))
    estimate_many([1, "head", None], (x for x in ["1", "2", "3"]))
    estimate_many(2, array.array("d", [1.0]))
"""

REFUSED = [
    'levorant.tax_calculator(1, b"50000")',
    'levorant.estimate(1.5, "1")',
    'levorant.estimate("single", [1])',
]


@unittest.skipIf(not MYPY, "mypy is not installed (Debian's mypy)")
class TypeHintsTest(unittest.TestCase):
    def run_mypy(self, source: str) -> tuple[int, str]:
        package = Path(levorant.__file__).resolve().parents[1]
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "calls.py"
            path.write_text(textwrap.dedent(source), encoding="utf-8")
            environment = dict(os.environ)
            # An installed package mypy finds itself (and refuses on MYPYPATH).
            if str(package) not in {str(Path(folder).resolve()) for folder in site.getsitepackages()}:
                environment["MYPYPATH"] = str(package)
            run = subprocess.run(
                [sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", os.devnull,
                 "--ignore-missing-imports", "--no-error-summary", str(path)],
                capture_output=True, text=True, env=environment, check=False)
        return run.returncode, run.stdout + run.stderr

    def test_documented_calls_check(self):
        status, output = self.run_mypy(ACCEPTED)
        self.assertEqual((status, output), (0, ""))

    def test_refused_calls_are_flagged(self):
        for call in REFUSED:
            with self.subTest(call=call):
                status, output = self.run_mypy("import levorant\n" + call + "\n")
                self.assertEqual(status, 1, output)
                self.assertIn("error: Argument", output)


if __name__ == "__main__":
    unittest.main()
