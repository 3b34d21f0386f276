# Sourced by the extension's tests and benchmark: builds the extension,
# installs it into a temporary folder and starts a PostgreSQL server of its
# own there (initdb, listening on a Unix socket in that folder only), which
# is stopped and removed when the sourcing script exits, whatever its
# outcome. Exports PGHOST, PGPORT, PGUSER and PGDATABASE for the clients.
#
# The server reads the extension from the temporary folder through Debian's
# extension_destdir setting: nothing is installed into the system.
# PostgreSQL refuses to run as root: when the script runs as root, the
# server runs as the user LEVORANT_PG_USER (postgres by default), and only
# the clients run as root. PG_CONFIG names the server's pg_config (Debian's
# PostgreSQL 15 by default); LEVORANT_PG_SETTINGS adds "-c name=value"
# settings. With LEVORANT_PG_INSTALLED=1 nothing is built and the server
# has no extension_destdir: it finds the extension where a package put it.
levorant_pg_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pg_config=${PG_CONFIG:-/usr/lib/postgresql/15/bin/pg_config}
pg_bindir=$("$pg_config" --bindir)

if [[ ${LEVORANT_PG_INSTALLED:-} != 1 ]]; then
  echo "== postgres: build ($("$pg_config" --version))"
  make -C "$levorant_pg_dir" PG_CONFIG="$pg_config" -j"${LEVORANT_JOBS:-4}" >/dev/null
fi

pg_tmp=$(mktemp -d "${TMPDIR:-/tmp}/levorant-postgres.XXXXXX")
pg_as_server=()
if [[ $(id -u) == 0 ]]; then
  pg_as_server=(runuser -u "${LEVORANT_PG_USER:-postgres}" --)
  chown "${LEVORANT_PG_USER:-postgres}" "$pg_tmp"
fi
levorant_stop_server() {
  local status=$?
  if [[ -f $pg_tmp/data/postmaster.pid ]]; then
    "${pg_as_server[@]}" "$pg_bindir/pg_ctl" -D "$pg_tmp/data" -m immediate -w stop >/dev/null 2>&1 ||
      kill -9 "$(head -1 "$pg_tmp/data/postmaster.pid")" 2>/dev/null || true
  fi
  if [[ $status != 0 && -f $pg_tmp/server.log ]]; then
    echo "postgres: the end of the server's log:" >&2
    tail -n 20 "$pg_tmp/server.log" >&2
  fi
  rm -rf "$pg_tmp"
  exit "$status"
}
trap levorant_stop_server EXIT

pg_extension_setting=
if [[ ${LEVORANT_PG_INSTALLED:-} != 1 ]]; then
  make -C "$levorant_pg_dir" PG_CONFIG="$pg_config" install DESTDIR="$pg_tmp/install" >/dev/null
  chmod -R a+rX "$pg_tmp/install"
  pg_extension_setting="-c extension_destdir='$pg_tmp/install'"
fi
"${pg_as_server[@]}" mkdir -m 700 "$pg_tmp/socket"

echo "== postgres: a server in $pg_tmp (socket only)"
"${pg_as_server[@]}" "$pg_bindir/initdb" -D "$pg_tmp/data" --username=postgres --auth=trust \
  --encoding=UTF8 --locale=C >/dev/null
"${pg_as_server[@]}" "$pg_bindir/pg_ctl" -D "$pg_tmp/data" -l "$pg_tmp/server.log" -w -o \
  "-c listen_addresses='' -c unix_socket_directories='$pg_tmp/socket' $pg_extension_setting -c max_worker_processes=8 -c max_parallel_workers=8 -c fsync=off ${LEVORANT_PG_SETTINGS:-}" \
  start >/dev/null

export PGHOST=$pg_tmp/socket PGPORT=5432 PGUSER=postgres PGDATABASE=postgres
unset PGSERVICE PGOPTIONS PGCLIENTENCODING
