#!/usr/bin/python3
"""Fails when a C or C++ file that ships is outside clang-tidy's reach, so
that a new file cannot slip out of the check: every tracked source (git
ls-files) outside the tests, the benchmarks and the fuzz targets must be the
file of a command in the compile_commands.json, and every such header must
be included by one of those commands (the preprocessor's own list of the
files it read) and lie under a folder that .clang-tidy's HeaderFilterRegex
reports on. A file with code for one target only (a branch on _WIN32,
__wasm__ or __i386__) must be read by a command for that target too.

  tidy_coverage.py BUILD_DIR
"""
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

SOURCES = (".c", ".cc", ".cpp")
HEADERS = (".h", ".hh", ".hpp")
# Not shipped: the test suites (tests/ and each host's own), the benchmarks
# and the fuzz targets.
NOT_SHIPPED = re.compile(r"(^|/)tests/|^benchmarks/|^fuzz/")
# The macros that mark code for one target, and a word of that target's
# --target triple.
TARGET_CODE = {"_WIN32": "mingw32", "__wasm__": "wasm32", "__i386__": "i686"}


def shipped(root):
    listing = subprocess.run(["git", "ls-files", "-z"], cwd=root, capture_output=True, check=True,
                             text=True).stdout.split("\0")
    # A tracked link (r/src/fast_float, r/src/levorant/src) is not a file
    # of this tree: what it points to is listed, or is not ours.
    return [f for f in listing if f.endswith(SOURCES + HEADERS) and not NOT_SHIPPED.search(f)
            and not (root / f).is_symlink()]


def header_filter(root):
    for line in (root / ".clang-tidy").read_text().splitlines():
        if line.startswith("HeaderFilterRegex:"):
            return re.compile(line.split(":", 1)[1].strip().strip("'"))
    sys.exit("tidy_coverage.py: .clang-tidy has no HeaderFilterRegex")


def command_args(command):
    return command["arguments"] if "arguments" in command else shlex.split(command["command"])


def files_read(command):
    """The files that the command's preprocessor reads, as real paths."""
    args = command_args(command)
    # Only the preprocessor: the output and the compile-only options go.
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c" and not arg.startswith("-o"):
            kept.append(arg)
    result = subprocess.run(kept + ["-M", "-MG"], cwd=command["directory"], capture_output=True,
                            text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"tidy_coverage.py: the command for {command['file']} does not preprocess:\n"
                 f"{result.stderr}")
    names = shlex.split(result.stdout.replace("\\\n", " "))[1:]
    return {os.path.realpath(os.path.join(command["directory"], n)) for n in names}


def main(build):
    root = pathlib.Path(__file__).resolve().parent.parent
    commands = json.loads((pathlib.Path(build).resolve() / "compile_commands.json").read_text())
    compiled = {os.path.realpath(os.path.join(c["directory"], c["file"])) for c in commands}
    with concurrent.futures.ThreadPoolExecutor() as pool:
        read_by = list(pool.map(files_read, commands))
    read = set().union(*read_by)
    read_for = {}  # a word of a target triple: the files its commands read
    for command, files in zip(commands, read_by):
        for arg in command_args(command):
            if arg.startswith("--target="):
                for word in TARGET_CODE.values():
                    if word in arg:
                        read_for.setdefault(word, set()).update(files)
    reported = header_filter(root)
    missing = []
    for name in shipped(root):
        path = str(root / name)
        if name.endswith(SOURCES) and path not in compiled:
            missing.append(f"{name}: in no compile command")
        elif name.endswith(HEADERS) and path not in read:
            missing.append(f"{name}: included by no compile command")
        elif name.endswith(HEADERS) and not reported.search(path):
            missing.append(f"{name}: outside .clang-tidy's HeaderFilterRegex")
        text = (root / name).read_text(encoding="utf-8", errors="replace")
        for macro, word in TARGET_CODE.items():
            if macro in text and path not in read_for.get(word, set()):
                missing.append(f"{name}: has code for {macro} but no {word} command reads it")
    if missing:
        print("tidy: these C and C++ files that ship are not checked (add them to the compile "
              "commands that .ci/tidy.sh gathers):", *missing, sep="\n  ", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main(*sys.argv[1:])
