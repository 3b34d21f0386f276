#!/usr/bin/env bash
# Documentation: every relative link in every tracked Markdown file resolves
# (headings' anchors included), and the README stays a short page for users.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh

readme_limit=300
readme_lines=$(wc -l < README.md)
echo "== docs: README.md has ${readme_lines} lines (at most ${readme_limit})"
if ((readme_lines > readme_limit)); then
  echo "docs: README.md is for users; move the details into docs/" >&2
  exit 1
fi

# The link check: remark with remark-validate-links, from scripts/links'
# lock file. Node and npm come with the machine.
(cd scripts/links && npm ci --no-audit --no-fund --silent)
remark=(scripts/links/node_modules/.bin/remark --quiet --frail --no-stdout --rc-path scripts/links/remarkrc.mjs)
# The check must be able to fail: a page with a missing file and a missing
# heading is refused (were the settings not loaded, remark would pass it).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '# Probe\n\n[a](no-such-file.md) and [b](#no-such-heading)\n' >"$probe/probe.md"
if "${remark[@]}" "$probe/probe.md" 2>/dev/null; then
  echo "docs: the link check passes a page with broken links; its settings did not load" >&2
  exit 1
fi
mapfile -t pages < <(git ls-files '*.md')
echo "== docs: links and headings' anchors of ${#pages[@]} Markdown files (remark-validate-links)"
"${remark[@]}" "${pages[@]}"
