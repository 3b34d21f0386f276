#!/usr/bin/env bash
# A release build installs the same bytes from any folder: two copies of the
# sources, in folders of different names and lengths, are configured,
# built and installed as the Linux tarballs are (without the tests), and
# the two install trees must be identical, file for file.
#
# With postgres-package instead of CMAKE, the same for the PostgreSQL
# extension's Debian package: each copy is built as scripts/release.sh
# builds it (postgres/debian as debian/, dpkg-buildpackage, here without
# its tests), and the two postgresql-15-levorant packages, and their debug
# symbols, must be identical byte for byte. Without dpkg-buildpackage, dh
# or PostgreSQL 15's pg_config it compares nothing and exits 77.
#
#   bash any_folder_test.sh SOURCE_DIR WORK_DIR [CMAKE | postgres-package]
set -euo pipefail
source_dir=$1
work=$2
cmake=${3:-cmake}
folders=(a "a-second-folder-with-a-longer-name")
rm -rf "$work"
mkdir -p "$work"

if [[ $cmake == postgres-package ]]; then
  for tool in dpkg-buildpackage dh /usr/lib/postgresql/15/bin/pg_config; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool (dpkg-dev, debhelper, postgresql-server-dev-15)"; exit 77; }
  done
  for folder in "${folders[@]}"; do
    copy=$work/$folder/levorant
    mkdir -p "$copy"
    cp -r "$source_dir"/{LICENSE,THIRD_PARTY_NOTICES.txt,formats,include,postgres,src} "$copy/"
    mv "$copy/postgres/debian" "$copy/debian"
    make -C "$copy/postgres" clean PG_CONFIG=/usr/lib/postgresql/15/bin/pg_config >/dev/null
    (cd "$copy" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b >../build.log 2>&1) ||
      { cat "$work/$folder/build.log" >&2; echo "FAILED: dpkg-buildpackage in $copy" >&2; exit 1; }
  done
  status=0
  count=0
  for deb in "$work/a"/*.deb; do
    count=$((count + 1))
    if ! cmp "$deb" "$work/${folders[1]}/${deb##*/}"; then
      echo "FAILED: ${deb##*/} differs with the folder it was built in" >&2
      status=1
    fi
  done
  [[ $count -ge 2 ]] || { echo "FAILED: $count packages built, not the package and its debug symbols" >&2; exit 1; }
  [[ $status != 0 ]] || echo "ok: the same $count packages ($(cd "$work/a" && echo *.deb)), byte for byte, from both folders"
  exit "$status"
fi

for folder in "${folders[@]}"; do
  copy=$work/$folder/levorant
  mkdir -p "$copy"
  cp -r "$source_dir"/{CMakeLists.txt,LICENSE,cli,cmake,formats,include,man,python,sqlite,src} "$copy/"
  # A release build's own flags only: a Debian build exports its compiler
  # and linker flags (-g among them, whose file names hold the folder).
  env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
    "$cmake" -S "$copy" -B "$copy/out/build" -DCMAKE_BUILD_TYPE=Release -DLEVORANT_BUILD_TESTS=OFF >/dev/null
  "$cmake" --build "$copy/out/build" -j2 >/dev/null
  "$cmake" --install "$copy/out/build" --prefix "$work/$folder/prefix" >/dev/null
done

if diff -r "$work/a/prefix" "$work/a-second-folder-with-a-longer-name/prefix"; then
  echo "ok: the same $(find "$work/a/prefix" -type f | wc -l) installed files, byte for byte, from both folders"
else
  echo "FAILED: the install trees differ with the folder they were built in (above)" >&2
  exit 1
fi
