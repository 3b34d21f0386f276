#!/usr/bin/env bash
# Cross targets: the Windows DLL (mingw-w64) for x86-64 and for 32-bit x86
# with its tests under wine, ARM soft-float (arm-linux-gnueabi) with its
# tests under qemu-arm, big-endian s390x (s390x-linux-gnu) with its tests
# under qemu-s390x, 64-bit ARM (aarch64-linux-gnu) with its tests under
# qemu-aarch64; the native build with clang, and the native build on the
# portable fallbacks of the compiler built-ins. Installs the cross
# toolchains, emulators and clang that a fresh Debian 12 machine lacks.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
ensure_i386
# The WebAssembly module takes part in the comparison below: its toolchain too.
# python3: the generated incomes take the bracket bounds from tests/data/make_cases.py.
ensure_packages g++-mingw-w64-x86-64-posix wine64 wine g++-arm-linux-gnueabi g++-s390x-linux-gnu \
  g++-aarch64-linux-gnu qemu-user clang g++-mingw-w64-i686-posix wine32:i386 libfast-float-dev \
  lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 python3

# The wine servers of the tests' prefixes stop with this script, whatever happens.
trap 'stop_wine out/windows/wine-prefix out/windows32/wine-prefix' EXIT

# Every target runs even if one before it fails; the script fails if any does.
status=0
run_target() {
  local preset=$1 title=$2
  SECONDS=0
  echo "== ${preset}: ${title}"
  run_workflow "$preset" --fresh || { echo "== ${preset}: FAILED" >&2; status=1; }
  echo "== ${preset}: ${SECONDS} s"
}
run_target windows "Levorant.dll, tests under wine"
run_target windows32 "Levorant.dll for 32-bit x86 (stdcall), tests under 32-bit wine"
run_target armel "libLevorant.so for ARM soft-float, tests under qemu-arm"
run_target s390x "libLevorant.so for big-endian s390x, tests under qemu-s390x"
run_target aarch64 "libLevorant.so for 64-bit ARM, tests under qemu-aarch64"
run_target clang "native build with clang"
run_target portable "native build on the portable fallbacks of the compiler built-ins (tests and sample proofs)"

# Every target must give the same sentence for the same text: the
# command-line host of each build estimates one file of generated incomes
# under every filing type, and the outputs must be identical, byte for byte,
# to the native build's (when .ci/run built it) and to each other. Each
# build's host runs as its tests do (out/<preset>/target-run, from the
# toolchain file's emulator). The WebAssembly module takes part through the
# npm package in js/, which the wasm build copies the module into: it is
# built here when out/wasm is not there yet (its tests are
# .ci/javascript.sh's).
generate_incomes() {
  local bounds
  bounds=$(/usr/bin/python3 tests/data/make_cases.py --bounds)
  awk -v bounds="$bounds" 'BEGIN {
    n = split(bounds, bounds_list, " ")
    for (i = 1; i <= n; ++i) {
      b = bounds_list[i]
      print b - 1; print b; print b + 1; print b ".5"; print b ".99"; print b ".01"; print (b + 1) ".000001"
      print b "e0"; print "-" b; print "  " b "abc"
    }
    print ""; print "abc"; print "1e38"; print "3.4028235e38"; print "3.5e38"; print "1e400"; print "-1e400"
    print "1e-400"; print "-0"; print ".5"; print "5."; print "-.5e1"; print "16777217.000000001"
    # A Lehmer generator: its products stay exact in double precision.
    seed = 20210101
    for (k = 0; k < 6000; ++k) {
      seed = seed * 48271 % 2147483647; whole = seed % 800000
      seed = seed * 48271 % 2147483647; cents = seed % 100
      seed = seed * 48271 % 2147483647; kind = seed % 6
      if (kind == 0) print whole
      else if (kind == 1) printf "%d.%02d\n", whole, cents
      else if (kind == 2) printf "%d.%02d%d\n", whole, cents, seed % 1000
      else if (kind == 3) printf "%d.%de%d\n", whole % 1000, cents, seed % 5
      else if (kind == 4) printf "-%d.%02d\n", whole, cents
      else printf " %de-%d,%d\n", whole, seed % 4, cents
    }
  }'
}
cross_check() {
  local dir=out/cross-check type
  mkdir -p "$dir"
  generate_incomes >"$dir/incomes.txt"
  local target
  for type in 1 2 3 4; do
    if [[ -x out/default/levorant ]]; then
      out/default/levorant "$type" <"$dir/incomes.txt" >"$dir/native-$type.txt"
    fi
    for target in windows windows32; do
      target_run "$target" "out/$target/levorant.exe" "$type" <"$dir/incomes.txt" | tr -d '\r' >"$dir/$target-$type.txt"
    done
    for target in armel s390x aarch64 clang; do
      target_run "$target" "out/$target/levorant" "$type" <"$dir/incomes.txt" >"$dir/$target-$type.txt"
    done
    node js/tools/estimate-lines.mjs "$type" <"$dir/incomes.txt" >"$dir/wasm-$type.txt"
  done
  local lines other
  lines=$(wc -l <"$dir/incomes.txt")
  for type in 1 2 3 4; do
    [[ $(wc -l <"$dir/armel-$type.txt") -eq $lines ]] || { echo "armel: not $lines sentences" >&2; return 1; }
    for other in windows windows32 s390x aarch64 clang wasm native; do
      [[ -f $dir/$other-$type.txt ]] || continue
      if ! cmp -s "$dir/$other-$type.txt" "$dir/armel-$type.txt"; then
        echo "filing type $type: $other and armel differ (incomes.txt line numbers):" >&2
        diff "$dir/$other-$type.txt" "$dir/armel-$type.txt" | head -20 >&2
        return 1
      fi
    done
  done
  echo "== identical sentences on every target: $lines incomes x 4 filing types"
}
if ((status == 0)); then
  echo "== wasm: the module for the comparison"
  ensure_built wasm
  cross_check || { echo "== the targets' sentences differ (see out/cross-check)" >&2; status=1; }
fi
exit "$status"
