"""Runs the command-line host for the host's tests, through the
cross-compiling emulator if there is one (a list of its command's words).

Under wine a process now and then ends with status 1 before it has written
anything (in about one run in a hundred of cli_batch_test.py, which starts
some hundred processes), each time a run that ends at once (a usage error)
and with nothing on either stream. The
host itself never ends that way while its output is a pipe that is read to
the end, as here: it says why on standard error, or it ends silently only
when the reader of its output has gone. So a run that ends so under wine is
made once more; a fault of the host's own would show again.
"""
import subprocess

TIMEOUT = 300


def run_host(emulator, levorant, args, stdin=b"", stdout=subprocess.PIPE):
    command = emulator + [levorant] + args

    def once():
        return subprocess.run(command, input=stdin, stdout=stdout, stderr=subprocess.PIPE,
                              timeout=TIMEOUT)

    result = once()
    if (any("wine" in word for word in emulator) and stdout is subprocess.PIPE
            and result.returncode == 1 and not result.stdout and not result.stderr):
        result = once()
    return result
