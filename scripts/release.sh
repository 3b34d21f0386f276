#!/usr/bin/env bash
# Builds every release artifact from the committed sources into out/dist/
# and writes out/dist/SHA256SUMS:
#
#   levorant-V.tar.gz                    the sources (git archive of HEAD)
#   liblevorant1_V-1_ARCH.deb, liblevorant-dev_..., levorant_..., python3-levorant_V-1_ARCH.deb,
#   libsqlite3-mod-levorant_V-1_ARCH.deb
#                                        Debian packages, built from that tarball with
#                                        dpkg-buildpackage (its tests run in the build)
#   postgresql-15-levorant_V-1_ARCH.deb  the PostgreSQL 15 extension, built the same way from
#                                        that tarball with postgres/debian as its debian/
#   levorant-V-linux-x86_64.tar.gz, levorant-V-linux-aarch64.tar.gz
#                                        install prefixes (cmake --install)
#   levorant-V-windows-x64.zip, levorant-V-windows-x86.zip
#                                        the DLL, its import libraries, header, host, VBA module
#   levorant-V-cp311-abi3-linux_x86_64.whl
#                                        the Python package, its extension module built from
#                                        the sources (stable ABI, Python 3.11 and later)
#   levorant_V.tar.gz                    the R package's source tarball (R CMD build r)
#   r-other-levorant_V-1_ARCH.deb        the R package for Debian's R, built from that
#                                        tarball with dh-r
#   levorant-NPM.tgz                     the npm package (npm pack)
#   levorant-V-web.zip                   the built web page
#
# V is the version that include/levorant.h defines. Installs what a fresh
# Debian 12 machine lacks (so it runs as root), says what it does, and stops
# at the first failure, naming the step that failed. A build directory of a
# preset that is already there (out/<preset>, as .ci/run leaves them) is
# brought up to date and reused; its tests run again unless they passed on
# that very build (the stamp that .ci/lib.sh writes after they pass).
#
# Each artifact is one step: a call of run_step with its title and the
# function that makes it into $dist.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source .ci/lib.sh

# The failed step is named once, by the script itself (set -E carries the
# trap into functions and subshells, where it stays quiet).
current_step="starting"
trap '((BASH_SUBSHELL)) || echo "release: FAILED while: ${current_step} (see the output above)" >&2' ERR
fail() {
  echo "release: FAILED while: ${current_step}: $*" >&2
  exit 1
}
run_step() {
  current_step=$1
  echo "== release: $1"
  shift
  "$@"
}

check_versions() {
  ensure_packages git cmake
  version=$(cmake -P cmake/levorant_version.cmake)
  [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "include/levorant.h gives the version '$version'"
  npm_version=${version%.*}
  debian_version=$(sed -n '1s/^levorant (\(.*\)) .*/\1/p' debian/changelog)
  echo "version $version (npm $npm_version, Debian $debian_version)"
  git rev-parse --verify -q HEAD >/dev/null || fail "not a git checkout: the source tarball is made with git archive"
  if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "release: note: the working tree has changes that are not committed; the artifacts are built from HEAD and from the working tree's build directories" >&2
  fi
  # Every archive's files carry the time of the release's commit.
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
}
run_step "checking the versions" check_versions

install_missing() {
  ensure_i386
  # Build, test and package: the native build and the Debian packages (the
  # PostgreSQL extension's with the server it is tested against, the SQLite
  # extension's with SQLite's header and shell); the cross builds (aarch64
  # under qemu, Windows under wine); the WebAssembly module; the wheel;
  # llvm-dlltool for the Microsoft-style import libraries.
  ensure_packages git cmake g++ libgtest-dev googletest locales pkgconf libfast-float-dev python3 \
    libsqlite3-dev sqlite3 dpkg-dev debhelper dh-python lintian \
    g++-aarch64-linux-gnu qemu-user \
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine wine32:i386 llvm \
    clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 \
    python3-build python3-setuptools python3-wheel python3-venv python3-dev python3-numpy python3-pandas \
    zip unzip make postgresql-15 postgresql-server-dev-15 \
    r-base-dev dh-r
}
run_step "installing what is missing" install_missing

run_step "checking every copy of the version (npm, Python, Debian, the manual page)" \
  cmake -DSOURCE_DIR="$PWD" -DPROJECT_VERSION="$version" -P tests/version_test.cmake

dist=out/dist
work=out/release
rm -rf "$dist" "$work"
mkdir -p "$dist" "$work"

# Packs a folder of $work as a tar.gz or zip in $dist, with its files in
# name order, owned by root and dated SOURCE_DATE_EPOCH.
pack() {
  local folder=$1 archive=$2
  find "$work/$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  case $archive in
    *.tar.gz)
      tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
        -cf - "$folder" | gzip -9n >"$dist/$archive" ;;
    *.zip)
      (cd "$work" && find "$folder" -print | LC_ALL=C sort | zip -q -X -9 -@ "$root/$dist/$archive") ;;
  esac
  echo "   $dist/$archive"
}

# Brings a preset's build directory up to date, or configures and builds it
# where it is missing, and runs its tests unless they passed on this build.
build_preset() {
  ensure_built "$1"
  ensure_tested "$1"
}

source_tarball() {
  git archive --format=tar --prefix="levorant-$version/" HEAD | gzip -9n >"$dist/levorant-$version.tar.gz"
  echo "   $dist/levorant-$version.tar.gz"
}
run_step "source tarball: git archive of HEAD" source_tarball

# Every binary package that debian/control names, built from the source
# tarball with the package's tests, and checked with lintian (errors fail).
debian_packages() {
  mkdir -p "$work/debian"
  tar -C "$work/debian" -xzf "$dist/levorant-$version.tar.gz"
  (cd "$work/debian/levorant-$version" && dpkg-buildpackage -us -uc -b)
  local debs=() package deb
  for package in $(sed -n 's/^Package: *//p' debian/control); do
    deb=$(find "$work/debian" -maxdepth 1 -name "${package}_${debian_version}_*.deb")
    [[ -n $deb ]] || fail "dpkg-buildpackage made no package $package"
    debs+=("$deb")
  done
  lintian --fail-on error "${debs[@]}"
  cp "${debs[@]}" "$dist/"
  printf '   %s\n' "${debs[@]##*/}"
}
run_step "Debian packages: dpkg-buildpackage from the source tarball, with its tests; lintian" debian_packages

# The PostgreSQL extension's package, from a source package of its own as
# Debian packages its extensions: the tarball's tree with postgres/debian as
# its debian/, built with the extension's tests; lintian errors fail.
postgres_package() {
  local pg_debian_version source deb
  pg_debian_version=$(sed -n '1s/^postgresql-levorant (\(.*\)) .*/\1/p' postgres/debian/changelog)
  mkdir -p "$work/postgres-debian"
  tar -C "$work/postgres-debian" -xzf "$dist/levorant-$version.tar.gz"
  source=$work/postgres-debian/levorant-$version
  rm -rf "$source/debian"
  mv "$source/postgres/debian" "$source/debian"
  (cd "$source" && dpkg-buildpackage -us -uc -b)
  deb=$(find "$work/postgres-debian" -maxdepth 1 -name "postgresql-15-levorant_${pg_debian_version}_*.deb")
  [[ -n $deb ]] || fail "dpkg-buildpackage made no package postgresql-15-levorant"
  lintian --fail-on error "$deb"
  cp "$deb" "$dist/"
  echo "   ${deb##*/}"
}
run_step "PostgreSQL extension package: dpkg-buildpackage of postgres/debian from the source tarball, with its tests; lintian" postgres_package

# An install prefix: the library, the header, the CMake package, the
# pkg-config file, the host with its manual page, the Python module.
linux_tarball() {
  local preset=$1 arch=$2 folder="levorant-$version-linux-$2"
  build_preset "$preset"
  cmake --install "out/$preset" --prefix "$work/$folder"
  cp LICENSE THIRD_PARTY_NOTICES.txt "$work/$folder/"
  pack "$folder" "$folder.tar.gz"
}
run_step "Linux tarball for x86_64: the default build installed as a prefix" linux_tarball default x86_64
run_step "Linux tarball for aarch64: the aarch64 build installed as a prefix" linux_tarball aarch64 aarch64

# The DLL as a Windows user takes it: the build's own files, plus an import
# library in the short format that Microsoft's linkers make, from the same
# module definition.
windows_zip() {
  local preset=$1 arch=$2 machine=$3 folder="levorant-$version-windows-$2"
  build_preset "$preset"
  local build=out/$preset dir=$work/$folder
  mkdir -p "$dir"
  cp "$build/Levorant.dll" "$build/levorant.exe" "$build/Levorant.def" include/levorant.h \
    LICENSE THIRD_PARTY_NOTICES.txt "$dir/"
  cp "$build/Levorant.lib" "$dir/libLevorant.dll.a"
  # Microsoft's form names the decorated stdcall symbol (TaxCalculator@8) and
  # says that the DLL's export is that name undecorated (-k), where the GNU
  # module definition says so with "== TaxCalculator".
  sed 's/ *== *[A-Za-z_]* *$//' "$build/Levorant.def" >"$work/$preset-import.def"
  llvm-dlltool -k -m "$machine" -d "$work/$preset-import.def" -D Levorant.dll -l "$dir/Levorant.lib"
  # Text files with Windows line ends; the VBA editor imports a module only so.
  sed 's/$/\r/' vba/Levorant.bas >"$dir/Levorant.bas"
  # The title's underline is made as long as the title with its values in.
  sed "s/@VERSION@/$version/; s/@ARCH@/$arch/" scripts/windows/README.txt |
    awk 'NR == 1 { title = $0 } NR == 2 && /^=+$/ { gsub(/./, "=", title); $0 = title } { print }' |
    sed 's/$/\r/' >"$dir/README.txt"
  pack "$folder" "$folder.zip"
}
run_step "Windows zip for x64: the windows build" windows_zip windows x64 i386:x86-64
run_step "Windows zip for x86: the windows32 build" windows_zip windows32 x86 i386

# The package's folder with the library's sources beside it, as in a
# checkout; the extension module is built from them.
python_wheel() {
  local wheel_source=$work/wheel-source
  mkdir -p "$wheel_source"
  git archive --format=tar HEAD python src include | tar -C "$wheel_source" -xf -
  cp LICENSE THIRD_PARTY_NOTICES.txt "$wheel_source/python/"
  (cd "$wheel_source/python" && /usr/bin/python3 -m build --no-isolation --wheel --outdir "$root/$dist" .)
  local wheel=$dist/levorant-$version-cp311-abi3-linux_x86_64.whl
  [[ -f $wheel ]] || fail "the wheel is not $wheel: $(ls "$dist"/*.whl 2>/dev/null)"
}
run_step "Python wheel: python -m build from python/pyproject.toml, the extension module from the sources" python_wheel

# The R package: R CMD build of r/ from the committed sources (git archive
# keeps its symlinks to src/, include/, the table of cases and Debian's
# fast_float headers, and the build copies what they point at), then the
# Debian package r-other-levorant from that tarball with dh-r, as Debian
# packages an R package: the tarball unpacked with r/debian as its debian/.
# lintian errors and warnings fail.
r_packages() {
  local r_version r_debian_version r_work=$work/r deb
  r_version=$(sed -n 's/^Version: *//p' r/DESCRIPTION)
  [[ $r_version == "$version" ]] || fail "r/DESCRIPTION has the version '$r_version'"
  r_debian_version=$(sed -n '1s/^r-other-levorant (\(.*\)) .*/\1/p' r/debian/changelog)
  mkdir -p "$r_work/source" "$r_work/debian"
  git archive --format=tar HEAD r src include tests/data/cases.tsv THIRD_PARTY_NOTICES.txt |
    tar -C "$r_work/source" -xf -
  (cd "$r_work" && R CMD build source/r)
  [[ -f $r_work/levorant_$version.tar.gz ]] || fail "R CMD build made no levorant_$version.tar.gz"
  cp "$r_work/levorant_$version.tar.gz" "$dist/"
  echo "   $dist/levorant_$version.tar.gz"
  tar -C "$r_work/debian" -xzf "$dist/levorant_$version.tar.gz"
  mv "$r_work/debian/levorant" "$r_work/debian/levorant-$version"
  cp -r "$r_work/source/r/debian" "$r_work/debian/levorant-$version/debian"
  (cd "$r_work/debian/levorant-$version" && dpkg-buildpackage -us -uc -b)
  deb=$(find "$r_work/debian" -maxdepth 1 -name "r-other-levorant_${r_debian_version}_*.deb")
  [[ -n $deb ]] || fail "dpkg-buildpackage made no package r-other-levorant"
  lintian --fail-on error,warning "$deb"
  cp "$deb" "$dist/"
  echo "   ${deb##*/}"
}
run_step "R package: R CMD build of r/, then r-other-levorant with dh-r from its tarball; lintian" r_packages

# The wasm build makes the package's js/levorant.wasm.
npm_package() {
  build_preset wasm
  (cd js && npm pack --pack-destination "$root/$dist")
  [[ -f $dist/levorant-$npm_version.tgz ]] || fail "npm pack made no $dist/levorant-$npm_version.tgz"
}
run_step "npm package: the WebAssembly module, then npm pack in js/" npm_package

web_page() {
  build_preset wasm
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund && npm run build)
  mkdir -p "$work/levorant-$version-web"
  cp -r web/dist/. "$work/levorant-$version-web/"
  pack "levorant-$version-web" "levorant-$version-web.zip"
}
run_step "web page: npm ci and the Vite build in web/" web_page

checksums() {
  (cd "$dist" && rm -f SHA256SUMS && sha256sum -- * >SHA256SUMS && sha256sum -c --quiet SHA256SUMS)
}
run_step "checksums: SHA256SUMS" checksums
trap - ERR
echo "== release: $(($(wc -l <"$dist/SHA256SUMS"))) artifacts of Levorant $version in $dist/"
cat "$dist/SHA256SUMS"
