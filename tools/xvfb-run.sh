#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) of its own, and stops the server afterwards.
#
#   tools/xvfb-run.sh <zarn-intern-atoms> <command> [args...]
#
# Each server takes a free display of its own, so several of these run at once (ctest -j).
# -noreset keeps the server from resetting, and forgetting the window-manager atoms, when the
# atom helper disconnects; the helper interns the atoms JUCE needs on a server without a
# window manager. The command sees DISPLAY; ZARN_SCREENSHOT_DISPLAY too,
# for tools/xvfb-screenshot.sh. Exit status: the command's.
set -euo pipefail

atoms=$1
shift

scratch=$(mktemp -d)
server=
cleanup() {
    if [[ -n "$server" ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Headless tests that run at the same time find no DISPLAY and try ":0"; a private server there
# would be found by them and then vanish under them. So the server takes a number far from
# the low ones, picked at random and tried again when another server holds it.
start_server() {
    local number=$1
    : >"$scratch/display"
    Xvfb ":$number" -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1000x24 \
        3>"$scratch/display" 2>"$scratch/xvfb.log" &
    server=$!
    for _ in $(seq 1 200); do
        [[ -s "$scratch/display" ]] && return 0
        if ! kill -0 "$server" 2>/dev/null; then
            wait "$server" 2>/dev/null || true
            server=
            return 1
        fi
        sleep 0.05
    done
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
    return 1
}

for _ in $(seq 1 20); do
    start_server $(( 1000 + RANDOM % 20000 )) && break
done
if [[ -z "$server" || ! -s "$scratch/display" ]]; then
    echo "xvfb-run: Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi

display=$(tr -d '[:space:]' < "$scratch/display")
if [[ -z "$display" ]]; then
    echo "xvfb-run: Xvfb gave no display number" >&2
    exit 1
fi

export DISPLAY=":$display"
export ZARN_SCREENSHOT_DISPLAY="$DISPLAY"
"$atoms"

status=0
"$@" || status=$?
exit "$status"
