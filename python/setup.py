"""Builds the levorant package: its extension module, levorant._levorant,
from the library's own sources (src/ and include/ beside python/, in a
checkout or in the release's copy of one) and python/extension/, in the
stable ABI of Python 3.11 and later, so one wheel serves every later
Python (cp311-abi3-<platform>). fast_float, which the reader's slow path
includes, comes from the system (Debian's libfast-float-dev).

    pip install --no-build-isolation --no-index ./python
"""

import filecmp
import glob
import os
import shutil
import sys

from setuptools import Extension, setup
from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.dirname(HERE)


def relative(*parts: str) -> str:
    """A path of the sources relative to this folder, as setuptools takes them."""
    return os.path.relpath(os.path.join(SOURCES, *parts), HERE)


def library_sources() -> list:
    """The calculation's sources, every one of them, and the module's own."""
    found = []
    for folder in ("src/number_text", "src/calculator", "python/extension"):
        found += sorted(glob.glob(os.path.join(SOURCES, folder, "*.cpp")))
    if not any(path.endswith("tax_calculator.cpp") for path in found):
        raise SystemExit(f"the library's sources are not in {SOURCES}: build the package from a "
                         "checkout of the sources (src/ and include/ beside python/)")
    return [os.path.relpath(path, HERE) for path in found]


def copy_licence_texts() -> None:
    """The licence and the notices of the code the library includes, which
    the wheel carries (pyproject.toml's license-files): copied from the
    checkout beside this folder, where they are kept. A release's copy of
    the sources has them here already."""
    for name in ("LICENSE", "THIRD_PARTY_NOTICES.txt"):
        source = os.path.join(SOURCES, name)
        target = os.path.join(HERE, name)
        same = os.path.isfile(target) and filecmp.cmp(source, target, shallow=False) \
            if os.path.isfile(source) else True
        if not same:
            shutil.copyfile(source, target)
        if not os.path.isfile(target):
            raise SystemExit(f"{name} is neither in {SOURCES} nor in {HERE}: build the package from a "
                             "checkout of the sources")


copy_licence_texts()

if sys.platform == "win32":
    COMPILE_ARGS = ["/std:c++17", "/fp:precise", "/O2"]
else:
    # The library's own settings: exact single-precision arithmetic, no
    # fused or reassociated operations; only the module's entry visible.
    # No debug information: the wheel is the same bytes from any folder.
    COMPILE_ARGS = ["-std=c++17", "-O3", "-g0", "-ffp-contract=off", "-fno-fast-math",
                    "-fvisibility=hidden", "-fvisibility-inlines-hidden"]


class AbiWheel(bdist_wheel):
    """The wheel's tag names the stable ABI it is built for."""

    def finalize_options(self):
        self.py_limited_api = "cp311"
        super().finalize_options()


setup(
    ext_modules=[
        Extension(
            "levorant._levorant",
            sources=library_sources(),
            include_dirs=[relative("src"), relative("include")],
            define_macros=[("Py_LIMITED_API", "0x030B0000")],
            py_limited_api=True,
            extra_compile_args=COMPILE_ARGS,
            language="c++",
        )
    ],
    cmdclass={"bdist_wheel": AbiWheel},
)
