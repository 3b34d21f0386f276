"""psql on the server that PGHOST, PGPORT and PGUSER name (postgres/test/
server.sh starts one), for the extension's checks and its benchmark."""
import subprocess
import sys


def psql(sql, caller, stdin=None):
    """The unaligned, tuples-only output of `sql` (a -c command), or with
    `stdin` of the script read from it (fields split by tabs), without its
    last line break; exits naming `caller` when psql fails."""
    command = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At"]
    if stdin is None:
        command += ["-c", sql]
    else:
        command += ["-F", "\t"]
    result = subprocess.run(command, input=stdin, capture_output=True, text=True, encoding="utf-8")
    if result.returncode != 0:
        sys.exit("%s: psql failed: %s" % (caller, result.stderr))
    return result.stdout.rstrip("\n")
