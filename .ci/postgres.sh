#!/usr/bin/env bash
# The PostgreSQL extension (postgres/): built with PGXS against Debian's
# PostgreSQL 15 and tested against a server of its own, which runs as the
# postgres user when this runs as root (postgresql-15 makes that user): the
# pg_regress suite in a UTF8 and a LATIN1 database, every row of the shared
# table of cases, and a parallel query over 1 M rows; then its Debian
# package, built in two folders, must be the same bytes from both.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/lib.sh
# libfast-float-dev: the library's reader, compiled into the module.
# python3: the checks of the table of cases and of the parallel query.
# dpkg-dev, debhelper: the package.
ensure_packages g++ make libfast-float-dev python3 postgresql-15 postgresql-server-dev-15 dpkg-dev debhelper

bash postgres/test/run_tests.sh
echo "== postgres: the Debian package from two folders"
bash tests/release/any_folder_test.sh "$PWD" out/any_folder_postgres postgres-package
