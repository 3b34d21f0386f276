#!/usr/bin/python3
"""Adds the R package's compiled sources (r/src), which R CMD INSTALL builds
outside CMake, to the compile_commands.json of a configured CMake build, for
clang-tidy: each with the command R gives it, from R's Makeconf and the
package's Makevars as R's make evaluates them under CXX_STD = CXX17. The
library_*.cpp files compile the library's own sources under the package's
floating-point rules, so the library is checked as the package builds it.

fast_float's headers come through r/src/fast_float, a link to Debian's;
they are marked as system headers, as they are in the CMake build.

  r_compile_commands.py BUILD_DIR
"""
import json
import pathlib
import shlex
import subprocess
import sys

# The variables that R CMD INSTALL sets for a package that asks for C++17,
# and the compile line of Makeconf's .cpp.o rule.
PRINT_RULE = "print:\n\t@echo $(CXX) $(ALL_CPPFLAGS) $(ALL_CXXFLAGS)\n"
CXX17 = ["CXX=$(CXX17) $(CXX17STD)", "CXXFLAGS=$(CXX17FLAGS)", "CXXPICFLAGS=$(CXX17PICFLAGS)"]


def r_compile_line(package_src):
    with open(package_src / "Makevars", encoding="utf-8") as makevars:
        text = makevars.read()
    if "CXX_STD = CXX17" not in text:
        sys.exit("r_compile_commands.py: r/src/Makevars no longer asks for CXX17: update CXX17 here")
    # R CMD sh runs its command with R's environment (R_HOME and the rest
    # that Makeconf reads).
    script = 'make -s -f "$R_HOME/etc/Makeconf" -f Makevars -f - print ' + " ".join(
        shlex.quote(v) for v in CXX17)
    line = subprocess.run(["R", "CMD", "sh", "-c", script], cwd=package_src, input=PRINT_RULE,
                          capture_output=True, text=True, check=True).stdout
    return shlex.split(line)


def main(build):
    root = pathlib.Path(__file__).resolve().parent.parent
    package_src = root / "r/src"
    database = pathlib.Path(build).resolve() / "compile_commands.json"
    commands = [c for c in json.loads(database.read_text()) if "/r/src/" not in c["file"]]
    # R's compiler is GCC; clang-tidy reads the command as clang's, with the
    # same options.
    flags = ["clang++"] + r_compile_line(package_src)[1:] + ["--system-header-prefix=fast_float/"]
    for source in sorted(package_src.glob("*.cpp")):
        commands.append({"directory": str(package_src), "file": str(source),
                         "arguments": flags + ["-c", source.name]})
    database.write_text(json.dumps(commands, indent=1))


if __name__ == "__main__":
    main(*sys.argv[1:])
