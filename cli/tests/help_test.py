"""The three statements of the host's use agree: the help that --help prints
(made from the table of options in cli/program/command_line.cpp), the man page and
docs/command-line.md show the same synopsis and the same options, in the same
order, each under the same name and with the same one-line summary, and the
same filing types: the names of src/brackets/filing_type_names.h, grouped and
ordered as there, each filing type with the same meaning.

    python3 help_test.py LEVORANT SOURCE_DIR

An option is added in the table, then described in man/levorant.1 (a .TP
item: the option in bold, then a line that starts with its summary) and in
the table of options of docs/command-line.md (a row: the option in
backquotes, then its summary); this test says which is missing.
"""
import os
import re
import subprocess
import sys
import unittest

LEVORANT = sys.argv[1]
SOURCE_DIR = sys.argv[2]

# The roff macros that alternate fonts join their arguments without spaces.
ALTERNATING = {"BI", "BR", "IB", "IR", "RB", "RI"}


def roff_words(line):
    """A line of the man page as the reader sees its text; None for a request
    that shows no text, "\\n" for a line break."""
    if line.startswith("."):
        request, _, rest = line[1:].partition(" ")
        args = [a[1:-1] if a.startswith('"') else a for a in re.findall(r'"[^"]*"|\S+', rest)]
        if request == "br":
            return "\n"
        if request in ALTERNATING:
            line = "".join(args)
        elif request in {"B", "I"}:
            line = " ".join(args)
        else:
            return None
    line = re.sub(r"\\f[BIRP]", "", line)
    return line.replace("\\-", "-").replace("\\&", "").replace("\\c", "").replace("\\e", "\\")


def squeeze(text):
    return [" ".join(line.split()) for line in text.strip().split("\n")]


def sections(man):
    """The man page's sections: name -> its lines."""
    found, name = {}, None
    for line in man.split("\n"):
        if line.startswith(".SH "):
            name = line[4:].strip('"')
            found[name] = []
        elif name:
            found[name].append(line)
    return found


class HelpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        result = subprocess.run([LEVORANT, "--help"], stdout=subprocess.PIPE, check=True,
                                timeout=60)
        cls.help = result.stdout.decode("utf-8").replace("\r\n", "\n")
        with open(os.path.join(SOURCE_DIR, "man", "levorant.1"), encoding="utf-8") as f:
            cls.man = sections(f.read())
        with open(os.path.join(SOURCE_DIR, "docs", "command-line.md"), encoding="utf-8") as f:
            cls.docs = f.read()
        # The help's options: "  --name[=ARG]  summary" lines of its Options paragraph.
        options = cls.help.split("\nOptions", 1)[1].split("\n\n", 1)[0]
        cls.options = re.findall(r"^  (--\S+) +(\S.*)$", options, re.M)

    def test_synopsis(self):
        usage = re.match(r"Usage: (.*\n(?: +\S.*\n)*)", self.help)
        self.assertIsNotNone(usage, "the help starts with its usage")
        synopsis = squeeze(usage.group(1))
        man = "".join(w if w == "\n" else " " + w
                      for w in map(roff_words, self.man["SYNOPSIS"]) if w)
        self.assertEqual(squeeze(man), synopsis, "man page SYNOPSIS")
        block = re.search(r"```sh\n(.*?)```", self.docs, re.S)
        self.assertEqual(squeeze(block.group(1)), synopsis, "docs/command-line.md synopsis")

    def test_options_alike_in_all_three(self):
        self.assertGreaterEqual(len(self.options), 4, self.help)
        # The man page: each .TP item whose tag is an option, and the first
        # line of text after it.
        lines = self.man["OPTIONS"]
        man = []
        for i, line in enumerate(lines):
            if line == ".TP" and i + 2 < len(lines):
                tag = roff_words(lines[i + 1])
                if tag and tag.startswith("-"):
                    man.append((tag, roff_words(lines[i + 2])))
        docs = [(name, re.sub(r"`", "", text))
                for name, text in re.findall(r"^\| `(--[^`]+)` \| (.*) \|$", self.docs, re.M)]
        for where, listed in (("man/levorant.1", man), ("docs/command-line.md", docs)):
            with self.subTest(where=where):
                self.assertEqual([n for n, _ in listed], [n for n, _ in self.options],
                                 f"{where} lists the options that --help lists, in order")
                for (name, summary), (_, text) in zip(self.options, listed):
                    self.assertTrue(text and text.startswith(summary),
                                    f"{where}: {name} starts with {summary!r}, not {text!r}")

    def test_filing_type_names_alike_in_all_four(self):
        # The names the host takes, grouped by filing type, as
        # src/brackets/filing_type_names.h lists them.
        path = os.path.join(SOURCE_DIR, "src", "brackets", "filing_type_names.h")
        with open(path, encoding="utf-8") as f:
            groups = {}
            for name, type in re.findall(r'\{"([^"]+)", (\w+)\}', f.read()):
                groups.setdefault(type, []).append(name)
        names = list(groups.values())
        self.assertEqual(len(names), 4, path)
        # Each copy's rows: (the names, what the filing type means).
        block = self.help.split("\nFILING-TYPE", 1)[1].split("\n(", 1)[0].split("(names", 1)[0]
        help = [(re.split(r", | or ", first), means)
                for first, means in re.findall(r"^ +(\S.*?)  +(\S.*)$", block, re.M)]
        table = "\n".join(self.man["FILING TYPES"]).split(".TS\n", 1)[1].split("\n.TE", 1)[0]
        man = [([number] + listed.split(", "), means)
               for number, listed, means in re.findall(r"^(\S+)\t(.*)\t(.*)$", table, re.M)]
        rows = self.docs.split("| FILING-TYPE | means |", 1)[1].split("\n\n", 1)[0]
        docs = [(re.findall(r"`([^`]+)`", first), means)
                for first, means in re.findall(r"^\| (`.*`) \| (.*) \|$", rows, re.M)]
        for where, listed in (("--help", help), ("man/levorant.1", man),
                              ("docs/command-line.md", docs)):
            with self.subTest(where=where):
                self.assertEqual([n for n, _ in listed], names,
                                 f"{where} lists the names of {path}, by filing type")
                self.assertEqual([m for _, m in listed], [m for _, m in help],
                                 f"{where} says what each filing type means as --help does")

    def test_help_lines_fit_a_terminal(self):
        for line in self.help.split("\n"):
            self.assertLessEqual(len(line), 79, line)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
