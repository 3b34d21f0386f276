#!/usr/bin/env python3
"""The include graph of the tree's C and C++ files, and its two rules:

- no arrow from one host's folder into another's, nor from a shared folder
  (src/, include/, formats/) into a host's;
- no two C or C++ files share a name (a tool that matches an include by its
  name alone would draw arrows the build never follows).

An include is matched by its path, as a compiler finds it: beside the file
that includes it, then from each folder above that file up to the top of the
tree (a host's own include folder, or the top for "formats/..."), then from
src/ and include/, and last in a folder that a build target puts on the
include path (the one file whose path ends in the include's whole path). An
include that names no file of the tree (a system or a third-party header)
draws no arrow.

    python3 scripts/include_graph.py           check the tree (git ls-files)
    python3 scripts/include_graph.py --graph   print the arrows between folders too

Exits 1 when a rule is broken, naming each file and include that breaks it.
"""

import os
import re
import subprocess
import sys
from collections import defaultdict

HOSTS = ('cli', 'python', 'sqlite', 'postgres', 'js', 'dotnet', 'vba', 'web', 'r')
SHARED = ('src', 'include', 'formats')
INCLUDE_ROOTS = ('src', 'include')
SOURCE_ENDINGS = ('.c', '.h', '.cc', '.cpp', '.cxx', '.hh', '.hpp', '.hxx', '.inl', '.ipp')

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_source(path):
    return path.endswith(SOURCE_ENDINGS)


def top_folder(path):
    """The top-level folder a tracked path is in ('' for the top itself)."""
    return path.split('/', 1)[0] if '/' in path else ''


def includes_of(text):
    """The (kind, path) of each #include line: kind '"' or '<'."""
    found = []
    for line in text.splitlines():
        match = INCLUDE.match(line)
        if match:
            found.append((match.group(1), match.group(2)))
    return found


def resolve(includer, kind, name, tracked):
    """The tracked file that an include names, or None."""
    folder = os.path.dirname(includer)
    candidates = []
    if kind == '"':
        # Beside the includer, then each folder above it, nearest first.
        while True:
            candidates.append(os.path.join(folder, name))
            if not folder:
                break
            folder = os.path.dirname(folder)
    else:
        candidates.append(name)
    candidates += [os.path.join(root, name) for root in INCLUDE_ROOTS]
    for candidate in candidates:
        path = os.path.normpath(candidate)
        if not path.startswith('..') and path in tracked:
            return path
    # A folder that a build target adds to the include path (tests/reference):
    # the one tracked file whose path ends in the whole include's path.
    tail = '/' + os.path.normpath(name)
    ends = [path for path in tracked if path.endswith(tail)]
    return ends[0] if len(ends) == 1 else None


def check(files, read):
    """The problems of a tree, and its arrows between folders.

    files: the tree's tracked paths ('a/b.h', with '/'); read(path): a file's
    text. Returns (problems, arrows), arrows a dict of (from, to) folder to
    the number of includes behind it.
    """
    sources = sorted(path for path in files if is_source(path))
    tracked = set(sources)
    problems = []

    by_name = defaultdict(list)
    for path in sources:
        by_name[os.path.basename(path)].append(path)
    for name, paths in sorted(by_name.items()):
        if len(paths) > 1:
            problems.append('%s: one name for %d files (%s); rename all but one'
                            % (name, len(paths), ', '.join(paths)))

    arrows = defaultdict(int)
    for path in sources:
        source_folder = top_folder(path)
        for kind, name in includes_of(read(path)):
            target = resolve(path, kind, name, tracked)
            if target is None:
                continue
            target_folder = top_folder(target)
            if target_folder != source_folder:
                arrows[(source_folder, target_folder)] += 1
            if target_folder in HOSTS and source_folder != target_folder and (
                    source_folder in HOSTS or source_folder in SHARED):
                what = 'another host' if source_folder in HOSTS else 'a host'
                problems.append('%s includes %s (%s): an arrow from %s/ into %s, %s/'
                                % (path, name, target, source_folder, what, target_folder))
    return problems, dict(arrows)


def main(argv):
    if argv not in ([], ['--graph']):
        print('usage: include_graph.py [--graph]', file=sys.stderr)
        return 2
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    listing = subprocess.run(['git', 'ls-files', '-z'], cwd=top, check=True,
                             stdout=subprocess.PIPE).stdout.decode('utf-8')
    files = [path for path in listing.split('\0') if path]

    def read(path):
        with open(os.path.join(top, path), encoding='utf-8', errors='replace') as source:
            return source.read()

    problems, arrows = check(files, read)
    count = sum(1 for path in files if is_source(path))
    if argv == ['--graph']:
        for (source, target), number in sorted(arrows.items()):
            print('%s/ -> %s/ (%d)' % (source or '.', target or '.', number))
    if problems:
        print('include graph: %d problem%s in %d C and C++ files:'
              % (len(problems), '' if len(problems) == 1 else 's', count), file=sys.stderr)
        for problem in problems:
            print('  ' + problem, file=sys.stderr)
        return 1
    print('include graph: %d C and C++ files, %d arrows between folders, none from one host '
          'into another, no name twice' % (count, len(arrows)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
