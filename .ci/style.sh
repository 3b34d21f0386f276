#!/usr/bin/env bash
# Style: every C and C++ source as .clang-format has it, checked with
# Debian's clang-format 14 (a different version may format differently);
# and the include graph of the tree: no arrow from one host's folder into
# another's, and no two C or C++ files of one name (scripts/include_graph.py).
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
ensure_packages clang-format-14 python3

mapfile -t sources < <(git ls-files '*.c' '*.h' '*.cpp')
echo "== style: clang-format $(clang-format-14 --version | grep -o '[0-9][0-9.]*' | head -1), ${#sources[@]} files"
if ! clang-format-14 --dry-run --Werror "${sources[@]}"; then
  echo "style: run clang-format-14 -i on the files above" >&2
  exit 1
fi

echo "== style: the include graph"
/usr/bin/python3 scripts/include_graph_test.py
/usr/bin/python3 scripts/include_graph.py
