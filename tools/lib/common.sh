# Shared by the project's scripts. Source it; do not run it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${VORLEQUIB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlequib}

step() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

fail() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# quietly LOG COMMAND...: runs a long command into LOG, shows that it is alive, and shows the log's end if it fails.
quietly() {
    local log=$1 started=$SECONDS pid
    shift
    "$@" >"$log" 2>&1 &
    pid=$!
    local reported=$SECONDS
    while kill -0 "$pid" 2>/dev/null; do
        sleep 0.2
        if ((SECONDS - reported >= 30)); then
            reported=$SECONDS
            printf '    %4d s  %s\n' $((SECONDS - started)) "$(tail -n 1 "$log" | cut -c1-100)" >&2
        fi
    done
    wait "$pid" || {
        tail -n 40 "$log" >&2
        fail "that step failed; its whole output is in $log"
    }
}
