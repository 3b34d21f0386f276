#!/bin/sh
# Builds the library and its command-line host if needed, then runs the host:
#   ./levorant.sh FILING-TYPE [INCOME...]
set -e
here=$(cd "$(dirname "$0")" && pwd)
cmake --preset default -S "$here" >&2
cmake --build --preset default --target levorant >&2
exec "$here/out/default/levorant" "$@"
