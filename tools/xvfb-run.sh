#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) of its own, and stops the server afterwards.
#
#   tools/xvfb-run.sh <zarn-intern-atoms> <command> [args...]
#
# The server picks a free display itself (-displayfd), so several of these run at once
# (ctest -j). -noreset keeps the server from resetting, and forgetting the window-manager
# atoms, when the atom helper disconnects; the helper interns the atoms JUCE needs on a
# server without a window manager. The command sees DISPLAY; ZARN_SCREENSHOT_DISPLAY too,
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

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1000x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!

for _ in $(seq 1 200); do
    [[ -s "$scratch/display" ]] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "xvfb-run: Xvfb did not start:" >&2
        cat "$scratch/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done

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
