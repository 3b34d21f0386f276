# The CI helpers are in .ci/lib.sh; this name is kept for scripts that
# still source it.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
