#!/usr/bin/env bash
# Documentation: every relative link in every tracked Markdown file resolves
# (headings' anchors included), and the README stays a short page for users.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
ensure_packages python3

readme_limit=300
readme_lines=$(wc -l < README.md)
echo "== docs: README.md has ${readme_lines} lines (at most ${readme_limit})"
if ((readme_lines > readme_limit)); then
  echo "docs: README.md is for users; move the details into docs/" >&2
  exit 1
fi

python3 -B scripts/test_check_links.py
python3 scripts/check_links.py
