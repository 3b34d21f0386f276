#!/usr/bin/python3
"""Adds to the compile_commands.json of a configured CMake build the
commands that a cross build (configured only, with its toolchain) gives for
the files under the named paths, for clang-tidy: the sources that only that
target compiles, or whose code differs there, checked with that target's
flags. A file may then have two commands; clang-tidy checks it under each.

clang-tidy does not find a cross target's C++ library as the compiler does
(it takes the host's libstdc++ for wasm32-wasi, and none under Debian's
MinGW-w64, which keeps GCC's headers under a version named 12-posix), so
each command gets its compiler's own C++ include directories.

  cross_compile_commands.py BUILD_DIR CROSS_BUILD_DIR PATH...
"""
import json
import pathlib
import shlex
import subprocess
import sys


# Options of GCC that clang rejects, with nothing in them that the checks
# need: CMake's MinGW rules pass this one for every DLL's sources.
GCC_ONLY = {"-fno-keep-inline-dllexport"}


def cxx_include_dirs(compiler, target_args):
    """The C++ standard library's directories in the compiler's search list."""
    listing = subprocess.run([compiler] + target_args + ["-x", "c++", "-E", "-v", "-"], input="",
                             capture_output=True, text=True, check=True).stderr
    lines = listing.splitlines()
    start = lines.index("#include <...> search starts here:") + 1
    end = lines.index("End of search list.")
    return [line.strip() for line in lines[start:end] if "/c++" in line]


def arguments(command):
    args = command["arguments"] if "arguments" in command else shlex.split(command["command"])
    # Response files (CMake passes a MinGW build's include directories in one)
    # are read here, relative to the command's directory.
    expanded = []
    for arg in args:
        if arg.startswith("@"):
            expanded += shlex.split((pathlib.Path(command["directory"]) / arg[1:]).read_text())
        else:
            expanded.append(arg)
    compiler, rest = expanded[0], [arg for arg in expanded[1:] if arg not in GCC_ONLY]
    target_args = [arg for arg in rest if arg.startswith("--target=")]
    cxx_dirs = cxx_include_dirs(compiler, target_args)
    if not target_args:
        # A GCC named with a suffix (x86_64-w64-mingw32-g++-posix) does not
        # name its target to clang: the target comes from the compiler.
        # The command is then clang's, as clang-tidy reads it.
        rest = ["--target=" + subprocess.run([compiler, "-dumpmachine"], capture_output=True,
                                             text=True, check=True).stdout.strip()] + rest
        compiler = "clang++"
    # clang-tidy, unlike the compiler, would take the host's C++ library:
    # the target's own comes from the compiler's search list.
    return [compiler, "-nostdinc++"] + ["-isystem" + d for d in cxx_dirs] + rest


def main(build, cross_build, *paths):
    root = pathlib.Path(__file__).resolve().parent.parent
    # A folder stands for every file under it.
    wanted = [str(root / p) + ("/" if (root / p).is_dir() else "") for p in paths]
    database = pathlib.Path(build).resolve() / "compile_commands.json"
    cross_dir = pathlib.Path(cross_build).resolve()
    # Run again, it replaces what it added before.
    commands = [c for c in json.loads(database.read_text())
                if not pathlib.Path(c["directory"]).is_relative_to(cross_dir)]
    cross = json.loads((cross_dir / "compile_commands.json").read_text())
    def under(file, w):
        return file == w or (w.endswith("/") and file.startswith(w))

    chosen = [c for c in cross if any(under(c["file"], w) for w in wanted)]
    for path, w in zip(paths, wanted):
        if not any(under(c["file"], w) for c in chosen):
            sys.exit(f"cross_compile_commands.py: {cross_build} compiles nothing of {path}")
    for command in chosen:
        commands.append({"directory": command["directory"], "file": command["file"],
                         "arguments": arguments(command)})
    database.write_text(json.dumps(commands, indent=1))


if __name__ == "__main__":
    main(*sys.argv[1:])
