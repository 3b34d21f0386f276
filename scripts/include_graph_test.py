#!/usr/bin/env python3
"""Tests of include_graph.py on small trees held in memory.

    python3 scripts/include_graph_test.py
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_graph  # noqa: E402

# Files every tree below has: the public header, a library header and a
# shared formats header.
BASE = {
    'include/levorant.h': '',
    'src/calculator/estimate.h': '#include "levorant.h"\n',
    'formats/quoting.h': '',
}


def run(extra):
    files = dict(BASE, **extra)
    return include_graph.check(sorted(files), files.__getitem__)


class IncludeGraph(unittest.TestCase):
    def test_trees_that_pass(self):
        cases = {
            'a host includes the library, the public header and formats': {
                'cli/main.cpp': '#include "calculator/estimate.h"\n#include "levorant.h"\n'
                                '#include "formats/quoting.h"\n',
            },
            'a host\'s folders include each other from the host\'s folder': {
                'cli/streams/buffer.h': '',
                'cli/lines/input.cpp': '#include "streams/buffer.h"\n',
            },
            'system and third-party headers draw no arrow': {
                'sqlite/module.cpp': '#include <string>\n#include "sqlite3ext.h"\n'
                                     '#include <fast_float/fast_float.h>\n',
            },
            'a header beside its includer': {
                'postgres/src/bridge.h': '',
                'postgres/src/levorant.c': '#include "bridge.h"\n',
            },
            'tests and tools may include a host': {
                'cli/streams/buffer.h': '',
                'cli/tests/buffer_test.cpp': '#include "streams/buffer.h"\n',
                'tests/reference/port.h': '',
                'benchmarks/bench.cpp': '#include "port.h"\n',
            },
        }
        for title, tree in cases.items():
            with self.subTest(title):
                problems, _ = run(tree)
                self.assertEqual(problems, [])

    def test_arrows_that_fail(self):
        # (tree, the file whose include breaks the rule, the folder it reaches)
        cases = {
            'a host into another host through the top of the tree': (
                {'python/module.cpp': '#include "cli/lines/input.h"\n',
                 'cli/lines/input.h': ''},
                'python/module.cpp', 'cli/'),
            'a host into another host by a relative path': (
                {'sqlite/module.cpp': '#include "../python/columns.h"\n',
                 'python/columns.h': ''},
                'sqlite/module.cpp', 'python/'),
            'a host into another through a folder on the include path': (
                {'postgres/src/levorant.c': '#include "table_input.h"\n',
                 'cli/tables/table_input.h': ''},
                'postgres/src/levorant.c', 'cli/'),
            'the library into a host': (
                {'src/calculator/estimate.cpp': '#include "lines/input.h"\n',
                 'cli/lines/input.h': ''},
                'src/calculator/estimate.cpp', 'cli/'),
            'formats into a host, with angle brackets': (
                {'formats/quoting.cpp': '#include <cli/streams/utf8.h>\n',
                 'cli/streams/utf8.h': ''},
                'formats/quoting.cpp', 'cli/'),
            'an include written with spaces': (
                {'r/src/rows.cpp': '  #  include   "python/columns.h"\n',
                 'python/columns.h': ''},
                'r/src/rows.cpp', 'python/'),
        }
        for title, (tree, includer, reached) in cases.items():
            with self.subTest(title):
                problems, _ = run(tree)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(includer + ' includes '), problems[0])
                self.assertTrue(problems[0].endswith(', ' + reached), problems[0])

    def test_one_name_for_two_files(self):
        problems, _ = run({'cli/lines/estimate.h': '',
                           'cli/lines/main.cpp': '#include "estimate.h"\n'})
        self.assertEqual(problems, ['estimate.h: one name for 2 files (cli/lines/estimate.h, '
                                    'src/calculator/estimate.h); rename all but one'])
        # A header and its source share a stem, not a name.
        problems, _ = run({'cli/lines/input.h': '', 'cli/lines/input.cpp': ''})
        self.assertEqual(problems, [])

    def test_an_include_is_found_by_its_path_not_by_its_name(self):
        # The name estimate.h alone would match cli/'s file too; the path
        # finds the library's, so the only problem is the name told twice.
        problems, arrows = run({'cli/lines/estimate.h': '',
                                'python/module.cpp': '#include "calculator/estimate.h"\n'})
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith('estimate.h: one name'), problems[0])
        self.assertEqual(arrows, {('python', 'src'): 1, ('src', 'include'): 1})

    def test_arrows_between_folders_are_counted(self):
        _, arrows = run({
            'cli/main.cpp': '#include "calculator/estimate.h"\n#include "levorant.h"\n',
            'cli/table.cpp': '#include "calculator/estimate.h"\n#include "main.h"\n',
            'cli/main.h': '',
        })
        self.assertEqual(arrows, {('cli', 'src'): 2, ('cli', 'include'): 1,
                                  ('src', 'include'): 1})


if __name__ == '__main__':
    unittest.main()
