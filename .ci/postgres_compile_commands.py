#!/usr/bin/python3
"""Adds the PostgreSQL extension's sources (postgres/src), which PGXS builds
outside CMake, to the compile_commands.json of a configured CMake build, for
clang-tidy: its C files with the server's headers, as postgres/Makefile
compiles them, and its C++ bridges as the library's sources are compiled,
with the build's forwarding headers of formats/.

  postgres_compile_commands.py BUILD_DIR PG_CONFIG
"""
import json
import pathlib
import subprocess
import sys


def main(build, pg_config):
    root = pathlib.Path(__file__).resolve().parent.parent
    database = pathlib.Path(build).resolve() / "compile_commands.json"
    server = subprocess.run([pg_config, "--includedir-server"], capture_output=True, text=True,
                            check=True).stdout.strip()
    commands = [c for c in json.loads(database.read_text()) if "/postgres/src/" not in c["file"]]
    common = ["-I" + str(root / "include"), "-I" + str(root / "postgres/src")]
    for source in sorted((root / "postgres/src").iterdir()):
        if source.suffix == ".c":
            flags = ["clang", "-std=gnu99", "-I" + server] + common
        elif source.suffix == ".cpp":
            flags = ["clang++", "-std=c++17", "-fno-exceptions", "-I" + str(root / "src"),
                     "-I" + str(pathlib.Path(build).resolve() / "formats_headers")] + common
        else:
            continue
        commands.append({"directory": str(root / "postgres"), "file": str(source),
                         "arguments": flags + ["-c", str(source)]})
    database.write_text(json.dumps(commands, indent=1))


if __name__ == "__main__":
    main(*sys.argv[1:])
