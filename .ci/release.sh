#!/usr/bin/env bash
# The release: scripts/release.sh builds every artifact into out/dist (the
# build directories that the steps before this one made are reused), then
# each artifact is installed and used as its users would, away from the
# sources:
#   - SHA256SUMS checks with sha256sum -c;
#   - the Debian packages install with apt: the host from PATH and its manual
#     page, a client built through find_package(Levorant) and through
#     pkg-config with no settings, Debian's python3 importing levorant, the
#     SQLite extension loaded by its bare name in the sqlite3 shell and in
#     Debian's python3 (every row of the table through its three functions,
#     sqlite/tests/check_cases.py); they
#     are removed again afterwards, so later steps see the machine as before;
#   - the PostgreSQL extension's package: its files where pg_config says,
#     and CREATE EXTENSION levorant with no settings on a server of the
#     test's own, where every row of the table goes through it;
#   - the wheel installs with pip, with no index, into a fresh virtual
#     environment;
#   - the R package's tarball installs with install.packages into a fresh
#     library, and its Debian package r-other-levorant with the others into
#     Debian's R, each running every row of the table;
#   - the npm tarball installs offline into a fresh CommonJS and a fresh ES
#     module project, and works through require() and import, estimate()
#     included;
#   - the Windows zips: the host and a C client linked with each import
#     library run under wine; the VBA module imports as Windows text;
#   - the Linux tarballs: the host (aarch64 under qemu), the manual page and
#     a client through the installed CMake package;
#   - the web page's zip holds the page and everything it loads.
# Sentences are checked against the shared table of cases.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source .ci/lib.sh

echo "== release: every artifact built by scripts/release.sh, then installed and used as each ecosystem does"
SECONDS=0
bash scripts/release.sh
echo "== release: built in ${SECONDS} s"

dist=$root/out/dist
check=$root/out/release-check
rm -rf "$check"
mkdir -p "$check"
version=$(cmake -P cmake/levorant_version.cmake)
npm_version=${version%.*}
cases=$root/tests/data/cases.tsv
expected="The income taxes on a yearly income of \$100000.00 is \$22000.00 with a 22.00 % tax bracket rate."
failures=0
failed() {
  echo "release check FAILED: $*" >&2
  failures=$((failures + 1))
}
# Runs a command and compares its standard output with the one sentence.
expect_sentence() {
  local what=$1 out
  shift
  # Standard error apart: wine says there when it makes a new prefix.
  if ! out=$("$@" 2>"$check/stderr.txt"); then
    failed "$what: exit status not 0: $out $(cat "$check/stderr.txt")"
  elif [[ ${out%$'\r'} != "$expected" ]]; then
    failed "$what printed '$out'"
  else
    echo "ok: $what"
  fi
}

# The table's rows that a command line carries as they are (filing types 1
# to 4, texts without escapes), one file of incomes and one of sentences per
# filing type; a host's output for each file of incomes must equal the
# sentences, line for line.
for type in 1 2 3 4; do
  awk -F'\t' -v type="$type" '!/^#/ && NF == 3 && $1 == type && $2 !~ /\\/ { print $2 }' "$cases" \
    >"$check/incomes-$type.txt"
  awk -F'\t' -v type="$type" '!/^#/ && NF == 3 && $1 == type && $2 !~ /\\/ { print $3 }' "$cases" \
    >"$check/sentences-$type.txt"
done
# check_host WHAT COMMAND...: the host estimates the table's incomes from standard input.
check_host() {
  local what=$1 type rows=0
  shift
  for type in 1 2 3 4; do
    if ! "$@" "$type" <"$check/incomes-$type.txt" | tr -d '\r' | cmp -s - "$check/sentences-$type.txt"; then
      failed "$what: the sentences for filing type $type differ from the table's"
      return
    fi
    rows=$((rows + $(wc -l <"$check/incomes-$type.txt")))
  done
  echo "ok: $what: $rows rows of the table"
}
# A Python check of every row of the table, escapes decoded, through each
# call (run with the interpreter whose levorant it checks).
cat >"$check/cases.py" <<'EOF'
# Every row through tax_calculator; estimate's numbers as "%.2f" are the
# sentence's; estimate_many over the whole table equals estimate row by row.
import math, os, re, struct, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[1])))
import cases_tsv  # the table's reader, beside the table
import levorant
sentence_numbers = re.compile(r"The income taxes on a yearly income of \$(\S+) is \$(\S+) with a (\S+) % tax bracket rate\.")
failed = rows = 0
types, incomes, estimates = [], [], []
for case in cases_tsv.read_cases(sys.argv[1]):
    filing, sentence = case.filing_type, case.sentence
    # A lone surrogate stays in the str, as the module takes it.
    income = (None if case.units is None
              else cases_tsv.utf16le(case.units).decode("utf-16-le", "surrogatepass"))
    rows += 1
    wrong = []
    if levorant.tax_calculator(int(filing), income) != sentence:
        wrong.append(levorant.tax_calculator(int(filing), income))
    numbers = sentence_numbers.fullmatch(sentence)
    if numbers and income is not None:
        estimate = levorant.estimate(int(filing), income)
        if ["%.2f" % value for value in estimate] != list(numbers.groups()):
            wrong.append(estimate)
    else:
        estimate = (math.nan,) * 3
    types.append(int(filing))
    incomes.append(income)
    estimates.append(estimate)
    if wrong:
        failed += 1
        print(f"row {filing} {income!r} (line {case.line}): {wrong!r}", file=sys.stderr)
columns = levorant.estimate_many(types, incomes)
def pattern(value):
    return b"nan" if math.isnan(value) else struct.pack("<f", value)
many = [tuple(pattern(float(v)) for v in row)
        for row in zip(columns["income"], columns["tax"], columns["rate_percent"])]
if many != [tuple(pattern(v) for v in row) for row in estimates]:
    failed += 1
    print("estimate_many over the table differs from estimate row by row", file=sys.stderr)
print(f"{rows - failed} of {rows} rows of the table, and estimate_many over them, from {levorant.__file__}")
sys.exit(1 if failed else 0)
EOF

# An R check of every row of the table, escapes decoded (by the package's
# own reader of the table, r/inst/tinytest/cases_table.R), through both
# functions: the whole table in one call and each row alone. Run with the R
# library whose levorant it checks.
cat >"$check/cases.R" <<'EOF'
args <- commandArgs(TRUE)
source(args[[2]])
library(levorant)
cases <- read_cases(args[[1]])
expected <- ifelse(is.na(cases$income), NA_character_, cases$sentence)
whole <- tax_calculator(cases$filing_type, cases$income)
alone <- vapply(seq_len(nrow(cases)),
                function(i) tax_calculator(cases$filing_type[[i]], cases$income[[i]]), "")
amounts <- sentence_amounts(cases$sentence)
estimates <- suppressWarnings(tax_estimate(cases$filing_type, cases$income))
shown <- cbind(shown_amount(estimates$income), shown_amount(estimates$tax),
               shown_amount(estimates$rate_percent))
shown[is.na(estimates$income), ] <- NA
estimated <- cases$filing_type %in% 1:4 & !is.na(cases$income)
amounts[!estimated, ] <- NA
wrong <- !mapply(identical, whole, expected) | !mapply(identical, alone, expected) |
  rowSums(is.na(shown) != is.na(amounts) | (!is.na(shown) & shown != amounts)) > 0
for (i in which(wrong)) {
  message(sprintf("row %d (line %d): %s", i, cases$line[[i]], whole[[i]]))
}
cat(sprintf("%d of %d rows of the table through tax_calculator and tax_estimate, from %s\n",
            sum(!wrong), nrow(cases), find.package("levorant")))
quit(status = if (any(wrong)) 1L else 0L)
EOF

echo "== release check: SHA256SUMS"
(cd "$dist" && sha256sum -c SHA256SUMS) || failed "sha256sum -c SHA256SUMS"

echo "== release check: the source tarball"
# Its build and tests ran in the Debian build; here: what it holds.
tar -tzf "$dist/levorant-$version.tar.gz" >"$check/source-files.txt"
for file in CMakeLists.txt LICENSE THIRD_PARTY_NOTICES.txt debian/control man/levorant.1 vba/Levorant.bas; do
  grep -qx "levorant-$version/$file" "$check/source-files.txt" || failed "the source tarball lacks $file"
done
if grep -q -e '/out/' -e '/node_modules/' "$check/source-files.txt"; then
  failed "the source tarball holds build output"
fi

echo "== release check: the Debian packages, installed with apt"
# Every binary package of the sources' Debian folders (the library's, the
# PostgreSQL extension's and the R package's).
mapfile -t packages < <(sed -n 's/^Package: *//p' debian/control postgres/debian/control r/debian/control)
remove_packages() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "${packages[@]}" >/dev/null 2>&1 || true
}
trap remove_packages EXIT
# apt's output only when it fails, as ensure_packages shows it.
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=900 --no-install-recommends \
  "$dist"/*.deb >"$check/apt.log" 2>&1; then
  cat "$check/apt.log" >&2
  failed "apt-get install of the Debian packages"
fi
echo "installed with apt: ${packages[*]}"
(
  # A user's shell: the system's PATH, nothing of this build.
  cd "$check"
  export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  unset LD_LIBRARY_PATH PYTHONPATH CMAKE_PREFIX_PATH PKG_CONFIG_PATH
  [[ $(command -v levorant) == /usr/bin/levorant ]] || failed "levorant on PATH is $(command -v levorant)"
  expect_sentence "installed levorant 2 100000" levorant 2 100000
  check_host "installed levorant" levorant
  if MANPAGER=cat MANWIDTH=80 man levorant 2>/dev/null | grep -q 'levorant - estimate'; then
    echo "ok: man levorant"
  else
    failed "man levorant does not show the page"
  fi
  cmake -S "$root/tests/install/consumer" -B cmake-client -Wno-dev >/dev/null &&
    cmake --build cmake-client >/dev/null || failed "a client through find_package(Levorant) does not build"
  [[ -x cmake-client/consumer ]] && expect_sentence "find_package(Levorant) client" cmake-client/consumer
  # shellcheck disable=SC2046
  cc "$root/tests/install/consumer/consumer.c" $(pkg-config --cflags --libs levorant) -o pkg-client ||
    failed "a client through pkg-config levorant does not build"
  [[ -x pkg-client ]] && expect_sentence "pkg-config levorant client" ./pkg-client
  # The system's prefix by name: the paths are plain, and the system's
  # include directory is left out.
  cflags=$(pkg-config --cflags levorant)
  [[ $cflags != *..* && $cflags != *-I/usr/lib* ]] || failed "pkg-config --cflags levorant gives '$cflags'"
  /usr/bin/python3 "$check/cases.py" "$cases" || failed "Debian's python3 and the levorant module"
  [[ $(/usr/bin/python3 -c 'import levorant; print(levorant.__file__)') == /usr/lib/python3/dist-packages/levorant/* ]] ||
    failed "Debian's python3 imports levorant from elsewhere"
  # Debian's R finds the package in its site library, with no settings.
  /usr/bin/Rscript "$check/cases.R" "$cases" "$root/r/inst/tinytest/cases_table.R" ||
    failed "Debian's R and the r-other-levorant package"
  [[ $(/usr/bin/Rscript -e 'cat(find.package("levorant"))') == /usr/lib/R/site-library/levorant ]] ||
    failed "Debian's R loads levorant from elsewhere"
  # The SQLite extension, by its bare name from the library directory: the
  # table's rows in the shell, one sentence through Python's sqlite3.
  [[ -f /usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/mod_levorant.so ]] ||
    failed "mod_levorant.so is not in the library directory"
  expect_sentence "sqlite3 .load mod_levorant" sqlite3 :memory: ".load mod_levorant" "SELECT tax_calculator(2, 100000)"
  expect_sentence "Python sqlite3 load_extension('mod_levorant')" /usr/bin/python3 -c "
import sqlite3
c = sqlite3.connect(':memory:')
c.enable_load_extension(True)
c.load_extension('mod_levorant')
print(c.execute(\"SELECT tax_calculator('joint', '100000')\").fetchone()[0])"
  sqlite_rows() {
    local type
    for type in 1 2 3 4; do
      { echo "SELECT load_extension('mod_levorant') IS NULL;"
        sed "s/'/''/g; s/.*/SELECT tax_calculator($type, '&');/" "$check/incomes-$type.txt"; } |
        sqlite3 :memory: | tail -n +2 | cmp -s - "$check/sentences-$type.txt" || return 1
    done
  }
  if sqlite_rows; then echo "ok: installed mod_levorant: the table's rows in the sqlite3 shell"; else
    failed "installed mod_levorant: the sentences differ from the table's"; fi
  # Every row through all three functions, by the bare name in Debian's python3.
  /usr/bin/python3 "$root/sqlite/tests/check_cases.py" "$cases" ||
    failed "installed mod_levorant: tax_calculator, tax_estimate and tax_amount against the table"
  # The failures above were counted in this subshell: its status says so.
  ((failures == 0))
) || failed "the installed Debian packages (the checks above)"
(
  # The extension where pg_config names, and found there by a server with no
  # settings for it (postgres/test/server.sh without a build or
  # extension_destdir).
  pg_config=/usr/lib/postgresql/15/bin/pg_config
  for file in "$($pg_config --pkglibdir)/levorant.so" "$($pg_config --sharedir)/extension/levorant.control"; do
    dpkg -S "$file" 2>/dev/null | grep -q '^postgresql-15-levorant:' ||
      failed "postgresql-15-levorant does not install $file"
  done
  export LEVORANT_PG_INSTALLED=1
  source "$root/postgres/test/server.sh" >/dev/null
  expect_sentence "CREATE EXTENSION levorant from the package" \
    psql -X -q -At -c "CREATE EXTENSION levorant" -c "SELECT tax_calculator(2, '100000')"
  /usr/bin/python3 "$root/postgres/test/check_cases.py" "$cases" ||
    failed "the table of cases through the packaged extension"
  ((failures == 0))
) || failed "postgresql-15-levorant (the checks above)"
remove_packages
trap - EXIT
dpkg-query -W liblevorant1 >/dev/null 2>&1 && failed "the Debian packages are still installed"

echo "== release check: the wheel, with pip into a fresh virtual environment"
/usr/bin/python3 -m venv "$check/venv"
"$check/venv/bin/pip" install --no-index --disable-pip-version-check -q "$dist"/levorant-"$version"-cp311-abi3-*.whl ||
  failed "pip install of the wheel"
(cd "$check" && env -u PYTHONPATH "$check/venv/bin/python" "$check/cases.py" "$cases") ||
  failed "the wheel's module"

echo "== release check: the R package's tarball, with install.packages into a fresh library"
mkdir -p "$check/r-library"
/usr/bin/Rscript -e 'install.packages(commandArgs(TRUE)[[1]], repos = NULL, lib = commandArgs(TRUE)[[2]])' \
  "$dist/levorant_$version.tar.gz" "$check/r-library" >"$check/r-install.log" 2>&1 ||
  { cat "$check/r-install.log" >&2; failed "install.packages of levorant_$version.tar.gz"; }
(cd "$check" && R_LIBS="$check/r-library" /usr/bin/Rscript "$check/cases.R" "$cases" \
  "$root/r/inst/tinytest/cases_table.R") || failed "the R package installed from its tarball"

echo "== release check: the npm package, in fresh CommonJS and ES module projects"
tar -tzf "$dist/levorant-$npm_version.tgz" >"$check/npm-files.txt"
for file in package.json README.md LICENSE levorant.wasm index.d.ts; do
  grep -qx "package/$file" "$check/npm-files.txt" || failed "the npm tarball lacks $file"
done
# Nothing in the package is executable: the module is data.
executables=$(tar -tvzf "$dist/levorant-$npm_version.tgz" | awk '$1 ~ /x/ { print $NF }')
[[ -z $executables ]] || failed "the npm tarball holds executable files: $executables"
tar -xzOf "$dist/levorant-$npm_version.tgz" package/package.json |
  node -e 'const p = JSON.parse(require("fs").readFileSync(0)); if (p.license !== "MIT") process.exit(1)' ||
  failed "the npm package's licence is not MIT"
cat >"$check/cases.cjs" <<'EOF'
// Every row of the table through the package, escapes decoded; estimate's
// texts of each estimate make the row's sentence.
module.exports = (taxCalculator, estimate, file) => {
  const escapes = { '\\': '\\', t: '\t', n: '\n', r: '\r', v: '\v', f: '\f' };
  let rows = 0;
  let failed = 0;
  for (const line of require('fs').readFileSync(file, 'ascii').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const [filing, text, sentence] = line.split('\t');
    const income = text === '\\N' ? null : text.replace(/\\(u[0-9A-Fa-f]{4}|.)/g,
      (_, e) => (e.length === 5 ? String.fromCharCode(parseInt(e.slice(1), 16)) : escapes[e]));
    rows += 1;
    if (taxCalculator(Number(filing), income) !== sentence) {
      failed += 1;
      console.error(`row ${filing} ${JSON.stringify(text)}: ${taxCalculator(Number(filing), income)}`);
    } else if (income !== null && /^[1-4]$/.test(filing)) {
      const e = estimate(Number(filing), income);
      const rebuilt = `The income taxes on a yearly income of $${e.incomeText} is $${e.taxText} with a ${e.rateText} % tax bracket rate.`;
      if (rebuilt !== sentence || Math.fround(e.income) !== e.income || Math.fround(e.tax) !== e.tax) {
        failed += 1;
        console.error(`row ${filing} ${JSON.stringify(text)}: estimate ${JSON.stringify(e)}`);
      }
    }
  }
  console.log(`${rows - failed} of ${rows} rows of the table`);
  if (failed) process.exitCode = 1;
};
EOF
for kind in commonjs module; do
  project=$check/npm-$kind
  mkdir -p "$project"
  printf '{ "name": "check-%s", "version": "1.0.0", "private": true, "type": "%s" }\n' "$kind" "$kind" \
    >"$project/package.json"
  (cd "$project" && npm install --offline --no-audit --no-fund --silent "$dist/levorant-$npm_version.tgz") ||
    failed "npm install of the tarball into a fresh $kind project"
done
cat >"$check/npm-commonjs/check.js" <<EOF
const { estimate, taxCalculator, FilingType } = require('levorant');
require('../cases.cjs')(taxCalculator, estimate, '$cases');
if (taxCalculator(FilingType.MarriedJointly, '100000') !== '$expected') process.exitCode = 1;
EOF
cat >"$check/npm-module/check.js" <<EOF
import { createRequire } from 'node:module';
import { estimate, taxCalculator, FilingType } from 'levorant';
createRequire(import.meta.url)('../cases.cjs')(taxCalculator, estimate, '$cases');
if (taxCalculator(FilingType.MarriedJointly, '100000') !== '$expected') process.exitCode = 1;
EOF
if (cd "$check/npm-commonjs" && node check.js); then echo "ok: require('levorant') in a CommonJS project"; else
  failed "require('levorant') in a CommonJS project"; fi
if (cd "$check/npm-module" && node check.js); then echo "ok: import from 'levorant' in an ES module project"; else
  failed "import from 'levorant' in an ES module project"; fi

echo "== release check: the Windows zips, under wine"
export WINEDEBUG=-all
trap 'stop_wine "$check/wine64" "$check/wine32"' EXIT
windows_zip() {
  local arch=$1 triple=$2 prefix=$3 folder="levorant-$version-windows-$1" wine
  local dir=$check/$folder
  if [[ $arch == x64 ]]; then wine=(env WINEPREFIX="$prefix" /usr/lib/wine/wine64); else
    wine=(env WINEPREFIX="$prefix" WINEARCH=win32 /usr/lib/wine/wine); fi
  unzip -q "$dist/$folder.zip" -d "$check"
  local listed
  listed=$(cd "$dir" && ls | LC_ALL=C sort | tr '\n' ' ')
  [[ $listed == "LICENSE Levorant.bas Levorant.def Levorant.dll Levorant.lib README.txt THIRD_PARTY_NOTICES.txt levorant.exe levorant.h libLevorant.dll.a " ]] ||
    failed "$folder.zip holds: $listed"
  cmp -s <(tr -d '\r' <"$dir/Levorant.bas") "$root/vba/Levorant.bas" && [[ $(grep -c $'\r$' "$dir/Levorant.bas") -eq $(wc -l <"$dir/Levorant.bas") ]] ||
    failed "$folder.zip: Levorant.bas is not vba/Levorant.bas with Windows line ends"
  expect_sentence "$folder levorant.exe 2 100000" "${wine[@]}" "$dir/levorant.exe" 2 100000
  check_host "$folder levorant.exe" "${wine[@]}" "$dir/levorant.exe"
  # A client of each import library, as a Windows developer links it.
  local lib
  for lib in Levorant.lib libLevorant.dll.a; do
    mkdir -p "$check/$arch-$lib"
    cp "$dir/Levorant.dll" "$check/$arch-$lib/"
    "$triple-gcc" -std=c99 -I"$dir" "$root/tests/install/consumer/consumer.c" "$dir/$lib" \
      -o "$check/$arch-$lib/consumer.exe" || { failed "$folder: a client does not link with $lib"; continue; }
    expect_sentence "$folder client linked with $lib" "${wine[@]}" "$check/$arch-$lib/consumer.exe"
  done
}
windows_zip x64 x86_64-w64-mingw32 "$check/wine64"
windows_zip x86 i686-w64-mingw32 "$check/wine32"
stop_wine "$check/wine64" "$check/wine32"
trap - EXIT

echo "== release check: the Linux tarballs"
for arch in x86_64 aarch64; do
  folder=levorant-$version-linux-$arch
  tar -xzf "$dist/$folder.tar.gz" -C "$check"
  prefix=$check/$folder
  if [[ $arch == x86_64 ]]; then run=(); else run=(qemu-aarch64 -L /usr/aarch64-linux-gnu); fi
  expect_sentence "$folder bin/levorant 2 100000" "${run[@]}" "$prefix/bin/levorant" 2 100000
  man -l "$prefix/share/man/man1/levorant.1" 2>/dev/null | grep -q 'levorant - estimate' ||
    failed "$folder: man -l share/man/man1/levorant.1"
  for file in include/levorant.h lib/cmake/Levorant/LevorantConfig.cmake lib/pkgconfig/levorant.pc LICENSE; do
    [[ -f $prefix/$file ]] || failed "$folder lacks $file"
  done
done
prefix=$check/levorant-$version-linux-x86_64
cmake -S "$root/tests/install/consumer" -B "$check/prefix-client" -DCMAKE_PREFIX_PATH="$prefix" -Wno-dev >/dev/null &&
  cmake --build "$check/prefix-client" >/dev/null || failed "a client of the x86_64 tarball does not build"
[[ -x $check/prefix-client/consumer ]] &&
  expect_sentence "client of the x86_64 tarball (find_package)" env LD_LIBRARY_PATH="$prefix/lib" "$check/prefix-client/consumer"
aarch64-linux-gnu-readelf -h "$check/levorant-$version-linux-aarch64/lib/libLevorant.so.1" | grep -q AArch64 ||
  failed "the aarch64 tarball's library is not for AArch64"

echo "== release check: the web page's zip"
unzip -q "$dist/levorant-$version-web.zip" -d "$check"
web=$check/levorant-$version-web
if [[ -f $web/index.html ]] && ls "$web"/assets/*.wasm >/dev/null 2>&1; then
  # Every file the page names is in the zip, at the path it names.
  for asset in $(grep -o -E '(src|href)="\./[^"]+"' "$web/index.html" | sed -E 's/^[a-z]+="\.\/(.*)"$/\1/'); do
    [[ -f $web/$asset ]] || failed "the web zip lacks $asset, which index.html loads"
  done
  echo "ok: the web zip holds index.html and what it loads"
else
  failed "the web zip lacks index.html or the WebAssembly module"
fi

if ((failures)); then
  echo "== release check: $failures FAILED" >&2
  exit 1
fi
echo "== release check: every artifact installs and works (${SECONDS} s in all)"
