"""The worked table of docs/command-line.md, for the tests that run it:
people.csv and each command after it with the output the page shows, and
the pandas session that reads a file those commands write."""
import os
import re

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "command-line.md")


def _page():
    with open(DOCS, encoding="utf-8") as page:
        return page.read()


def worked_example():
    """[(command, [output line, ...]), ...], the first `cat people.csv` with
    the table as its output."""
    block = re.search(r"```sh\n(\$ cat people\.csv\n.*?)```", _page(), re.S).group(1)
    commands = []
    for line in block.split("\n")[:-1]:
        if line.startswith("$ "):
            commands.append((line[2:], []))
        else:
            commands[-1][1].append(line)
    return commands


def pandas_session():
    """[(statement, shown result or None), ...] of the page's pandas example."""
    block = re.search(r"```python\n(>>> import pandas.*?)```", _page(), re.S).group(1)
    session = []
    for line in block.split("\n")[:-1]:
        if line.startswith(">>> "):
            session.append([line[4:], None])
        else:
            session[-1][1] = line
    return [tuple(step) for step in session]
