#!/usr/bin/env bash
# Starts the standalone program on the X server in DISPLAY (run it under tools/xvfb-run.sh),
# waits until its window shows the panel, writes a picture of the window and ends the program.
#
#   ShowPanelUnderXvfb.sh <program> <picture.png>
#
# No sound device is needed: without one the program runs silent. It keeps its settings and
# its single-instance lock in a scratch home.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb-window.sh"

program=$1
picture=$2

scratch=$(mktemp -d)
program_pid=
cleanup() {
    if [[ -n "$program_pid" ]] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "$1" >&2
    [[ -s "$scratch/program.log" ]] && tail -n 20 "$scratch/program.log" >&2
    exit 1
}

export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_DATA_DIRS="$scratch/share"
export XDG_RUNTIME_DIR="$scratch/run" JACK_NO_START_SERVER=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$program" >"$scratch/program.log" 2>&1 &
program_pid=$!

find_window '^Zarn$' || fail "the program showed no window named Zarn"

# Painted: the panel's dark greys fill a good part of the window (the window around the panel
# is JUCE's stock one for now, so the panel's place in it is not pinned down here).
panel_greys() { pamdepth 255 "$1" | ppmhist -noheader | awk '$1 == 48 && $2 == 51 && $3 == 56 { print $5 }'; }
shows_panel() { (( $(panel_greys "$1" || echo 0) > 10000 )); }
wait_until_painted "$scratch/window.ppm" shows_panel || fail "the window ($WIDTH x $HEIGHT) did not show the panel"
echo "the program's window: $WIDTH x $HEIGHT at $X,$Y"

mkdir -p "$(dirname "$picture")"
pnmtopng "$scratch/window.ppm" >"$picture"
