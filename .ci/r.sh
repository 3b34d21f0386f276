#!/usr/bin/env bash
# The R package (r/): built with R CMD build as a user would, from the
# sources, then checked with R CMD check --no-manual on the tarball, which
# installs it and runs its tests (tinytest) and examples. Any ERROR or
# WARNING fails; a NOTE is shown. Then installed into a library of its own
# and used as the README says.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

source .ci/lib.sh
# r-base-dev: R and its headers; the package's Suggests: tinytest (its
# tests), future.apply (with future: the test over two processes),
# data.table (an example); libfast-float-dev: the headers that r/src links to.
ensure_packages r-base-dev r-cran-tinytest r-cran-future.apply r-cran-data.table libfast-float-dev

# Each of the library's .cpp files is compiled by one r/src/library_*.cpp.
for source in src/number_text/*.cpp src/calculator/*.cpp; do
  wrapper=r/src/library_$(basename "$source")
  grep -qx "#include \"${source#src/}\"" "$wrapper" 2>/dev/null ||
    { echo "r: $source is not compiled into the package: add $wrapper" >&2; exit 1; }
done

# The brackets that the reference test reads are the oracle's own.
/usr/bin/python3 tests/data/make_cases.py --brackets | cmp -s - r/inst/tinytest/brackets.tsv ||
  { echo "r: r/inst/tinytest/brackets.tsv is not what tests/data/make_cases.py --brackets writes:" \
      "rewrite it with that command" >&2; exit 1; }

work=$root/out/r
rm -rf "$work"
mkdir -p "$work/library"
SECONDS=0
version=$(sed -n 's/^Version: *//p' r/DESCRIPTION)
(cd "$work" && R CMD build "$root/r" >build.log 2>&1) || { cat "$work/build.log" >&2; exit 1; }
tarball=$work/levorant_$version.tar.gz
[[ -f $tarball ]] || { echo "r: R CMD build made no $tarball" >&2; exit 1; }
echo "== r: R CMD build: ${tarball##*/} (${SECONDS} s)"

status=0
(cd "$work" && _R_CHECK_FORCE_SUGGESTS_=true R CMD check --no-manual "$tarball" >check.log 2>&1) ||
  status=$?
if ((status)) || grep -q -E '^\* .*\.\.\. (WARNING|ERROR)' "$work/check.log" ||
  ! grep -q '^Status: \(OK\|[0-9]* NOTEs\?\)$' "$work/check.log"; then
  cat "$work/check.log" >&2
  cat "$work/levorant.Rcheck/tests/tinytest.Rout.fail" 2>/dev/null >&2 || true
  echo "r: R CMD check failed" >&2
  exit 1
fi
grep -A12 -E '^\* .*\.\.\. NOTE' "$work/check.log" || true
echo "== r: R CMD check --no-manual: $(tail -n 1 "$work/check.log" | grep -o '^Status.*' || grep '^Status' "$work/check.log") (${SECONDS} s)"

# As a new user: the tarball installed, the package loaded, one estimate.
R CMD INSTALL -l "$work/library" "$tarball" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }
expected='  income   tax rate_percent
1  5e+04  6000           12
2  1e+05 22000           22'
got=$(cd "$work" && R_LIBS="$work/library" Rscript -e 'library(levorant); tax_estimate("joint", c(50000, 100000))')
if [[ $got != "$expected" ]]; then
  printf 'r: tax_estimate("joint", c(50000, 100000)) printed:\n%s\n' "$got" >&2
  exit 1
fi
echo "== r: installed from the tarball; tax_estimate(\"joint\", c(50000, 100000)) as expected (${SECONDS} s in all)"
