#!/usr/bin/env bash
# Where the instructions of TaxCalculator calls go, part by part, per call:
# callgrind's count for each source file of the library (code inlined into
# TaxCalculator counts for the file it comes from), the driver's own loop
# left out.
#
#   benchmarks/callgrind_breakdown.sh [BUILD_DIR [WORKLOAD [ROUNDS]]]
#
# BUILD_DIR (default out/bench) holds levorant_callgrind_driver and a
# library with debug information (the benchmark build has it); WORKLOAD
# and ROUNDS are the driver's (default: mix 50). Without debug information
# the inlined parts all count for TaxCalculator's entry.
set -euo pipefail
build=${1:-out/bench}
workload=${2:-mix}
rounds=${3:-50}
driver=$build/levorant_callgrind_driver
[[ -x $driver ]] || { echo "callgrind_breakdown.sh: no $driver" >&2; exit 2; }

profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
calls=$(valgrind --tool=callgrind --callgrind-out-file="$profile" --collect-atstart=no \
          --toggle-collect=levorant_measured_calls "$driver" library "$workload" "$rounds" \
          2>/dev/null | awk '{ print $2 }')

# callgrind_annotate lists "  936,600 (35.46%)  FILE:FUNCTION [OBJECT]".
callgrind_annotate --inclusive=no --threshold=100 --auto=no "$profile" | awk -v calls="$calls" '
  function part(file, function_name) {
    if (file ~ /callgrind_driver/ || function_name ~ /levorant_measured_calls/) return ""
    if (file ~ /decimal_reader|nearest_double|powers_of_five|fast_float/) return "reader"
    if (file ~ /brackets\//) return "lookup"
    if (file ~ /fixed_format|digit_writer/) return "formatter"
    if (file ~ /sentence/) return "sentence"
    if (file ~ /default_fp_environment/) return "environment"
    if (file ~ /tax_calculator/) return "entry"
    if (function_name ~ /tls_get_addr|tlsdesc/) return "storage"
    if (function_name ~ /ReadDecimal|ReadManyDigits|NearestDouble|from_chars|fast_float/) return "reader"
    if (function_name ~ /FormatFixed2|fixed_format::|WriteDigits|WriteUnsigned|WriteCents/) return "formatter"
    if (function_name ~ /TaxCalculator/) return "entry"
    return "other"
  }
  match($0, /^ *[0-9,]+ +\( *[0-9.]+%\) +/) {
    count = $1
    gsub(/,/, "", count)
    rest = substr($0, RLENGTH + 1)
    colon = index(rest, ":")
    if (colon == 0) next
    name = part(substr(rest, 1, colon - 1), substr(rest, colon + 1))
    if (name != "") { cost[name] += count; total += count }
  }
  END {
    parts = split("reader lookup formatter sentence environment entry storage other", order, " ")
    label["reader"] = "reading the income (ReadDecimal, NearestDouble)"
    label["lookup"] = "rate lookup (FindBracketRate)"
    label["formatter"] = "income and tax as %.2f (FormatFixed2)"
    label["sentence"] = "fixed words and rate text of the sentence"
    label["environment"] = "floating-point environment (save, set)"
    label["entry"] = "entry: checks, to float, tax, TLS address"
    label["storage"] = "per-thread storage (TLS descriptor or __tls_get_addr)"
    label["other"] = "other"
    for (i = 1; i <= parts; ++i) {
      name = order[i]
      if (!(name in cost)) continue
      printf "%-56s %8.1f %6.1f %%\n", label[name], cost[name] / calls, 100 * cost[name] / total
    }
    # callgrind.sh takes off the loop around an empty function, whose own
    # two instructions this total keeps.
    printf "%-56s %8.1f\n", "all of it", total / calls
  }'
