# Sourced by the CI scripts: installs the Debian packages that a fresh
# machine lacks, with one retry of a failed download.
#
#   ensure_packages NAME...

# Runs a command, and once more after a pause if it fails.
retry() { "$@" || { echo "retrying: $*" >&2; sleep 5; "$@"; }; }

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  retry apt-get -o DPkg::Lock::Timeout=900 update
  retry apt-get install -y -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
}
