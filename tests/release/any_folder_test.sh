#!/usr/bin/env bash
# A release build installs the same bytes from any folder: two copies of the
# sources, in folders of different names and lengths, are configured,
# built and installed as the Linux tarballs are (without the tests), and
# the two install trees must be identical, file for file.
#
#   bash any_folder_test.sh SOURCE_DIR WORK_DIR [CMAKE]
set -euo pipefail
source_dir=$1
work=$2
cmake=${3:-cmake}
rm -rf "$work"
mkdir -p "$work"

for folder in a "a-second-folder-with-a-longer-name"; do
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
