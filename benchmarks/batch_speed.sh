#!/usr/bin/env bash
# Lines per second of the levorant host's batch mode on one file of
# generated incomes, beside an awk one-liner that prints the same kind of
# sentence and beside cat of the same input and output (the floor). Figures
# for docs/performance.md, not a check.
#
#   benchmarks/batch_speed.sh [BUILD_DIR] [LINES]   (default: out/bench 1000000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-out/bench}
lines=${2:-1000000}
levorant=$build/levorant
[[ -x $levorant ]] || { echo "batch_speed.sh: no $levorant" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$lines" -f "$here/generate_incomes.awk" >"$work/incomes.txt"

# What a user might write instead: single filer, the whole income times its
# bracket's rate, in double precision.
one_liner='{ x = $1 + 0; r = x <= 9950 ? 10 : x <= 40525 ? 12 : x <= 86375 ? 22 : x <= 164925 ? 24 : x <= 209425 ? 32 : x <= 523600 ? 35 : 37;
  printf "The income taxes on a yearly income of $%.2f is $%.2f with a %.2f %% tax bracket rate.\n", x, x * r / 100, r }'

# best_of COMMAND... -> the shortest wall time of three runs, in seconds
best_of() {
  local best="" t
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" <"$work/incomes.txt" >"$work/out.txt"
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    if [[ -z $best ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

report() {
  awk -v name="$1" -v t="$2" -v n="$lines" 'BEGIN { printf "%-28s %8.3f s %14.0f lines/s\n", name, t, n / t }'
}

echo "== batch mode, $lines generated incomes, filing type 1 (best of 3 runs)"
report "levorant 1" "$(best_of "$levorant" 1)"
cp "$work/out.txt" "$work/levorant.txt"
report "awk one-liner ($(basename "$(readlink -f "$(command -v awk)")"))" "$(best_of awk "$one_liner")"
cp "$work/out.txt" "$work/awk.txt"
report "cat" "$(best_of cat)"
differ=$(paste -d '\n' "$work/levorant.txt" "$work/awk.txt" | paste - - | awk -F '\t' '$1 != $2' | wc -l)
echo "lines where the awk one-liner's sentence differs from levorant's: $differ of $lines"
paste "$work/incomes.txt" "$work/levorant.txt" "$work/awk.txt" | awk -F '\t' '$2 != $3' | head -3 |
  awk -F '\t' '{ print "  " $1 ":\n    levorant: " $2 "\n    awk:      " $3 }'
