#!/usr/bin/env bash
# Plays the standalone program without sound hardware or a desktop: a private X server
# (Xvfb), a JACK server on the dummy driver, the program with settings of its own that name
# the JACK device, and a short phrase played on its on-screen keyboard (with the computer
# keys the keyboard listens to, then a last note clicked with the mouse). Records what the
# program plays and takes a screenshot:
#
#   build/review/standalone-play.wav   the phrase as the program played it (16-bit stereo)
#   build/review/standalone-play.png   the program while the last note sounds
#
#   tools/play-headless.sh
#
# Installs what is missing and builds the program first, as tools/run-program.sh does.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/program-folders.sh"
build="$root/build"
review="${ZARN_REVIEW_DIR:-$build/review}"

if [[ "${1:-}" != "--inside-xvfb" ]]; then
    cd "$root"
    "$root/tools/install-deps.sh"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build --target Zarn_Standalone zarn-intern-atoms
    exec "$root/tools/xvfb-run.sh" "$build/tools/xvfb/zarn-intern-atoms" "$0" --inside-xvfb
fi

program="$build/Zarn_artefacts/Release/Standalone/Zarn"
scratch=$(mktemp -d)
pids=()
trap 'stop_started_programs; rm -rf "$scratch"' EXIT

fail() {
    echo "play-headless: $1" >&2
    for log in "$scratch"/*.log; do
        echo "--- $(basename "$log")" >&2
        cat "$log" >&2
    done
    exit 1
}

export JACK_DEFAULT_SERVER="zarn-play-$$"
jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
pids+=($!)
wait_for jack_lsp system:playback_2 || fail "the JACK server did not start"

# The program's own settings, lock and home: the user's are never touched.
prepare_program_folders "$scratch"

env $(program_folders_env "$scratch") \
    "$program" >"$scratch/program.log" 2>&1 &
pids+=($!)

connected() { jack_lsp -c "$1" | grep -qx "   $2"; }
# xdotool's search ends with an X error when a window (the splash) goes while it looks.
main_window() { window=$(xdotool search --onlyvisible --name '^Zarn$' 2>/dev/null | head -n 1); [[ -n "$window" ]]; }
splash_shown() { [[ -n "$(xdotool search --onlyvisible --name '^Welcome to Zarn$' 2>/dev/null)" ]]; }
splash_gone() { ! splash_shown && ! splash_shown; }
wait_for main_window || fail "the program's window did not open"
wait_for splash_gone || fail "the splash did not go"
wait_for connected Zarn:out_1 system:playback_1 || fail "the program did not connect to JACK"
wait_for connected Zarn:out_2 system:playback_2 || fail "the program did not connect to JACK"
eval "$(xdotool getwindowgeometry --shell "$window")"

mkdir -p "$review"
jack_rec -f "$review/standalone-play.wav" -d 5 -b 16 Zarn:out_1 Zarn:out_2 >"$scratch/jack_rec.log" 2>&1 &
recorder=$!
pids+=($recorder)
wait_for connected Zarn:out_2 jackrec:input2 || fail "jack_rec did not connect"

# Focus on the panel (its background, left of the device rows), then a rising phrase on the
# computer keys: C E G C, and down again.
xdotool mousemove $((X + 20)) $((Y + HEIGHT / 2)) click 1
for key in a d g k g d; do
    xdotool keydown "$key" sleep 0.3 keyup "$key" sleep 0.05
done

# The last note with the mouse, on a white key of the on-screen keyboard (low on the window):
# pressed, the screenshot, released.
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT - 10)) mousedown 1 sleep 0.2
"$root/tools/xvfb-screenshot.sh" "$review/standalone-play.png"
xdotool sleep 0.6 mouseup 1

wait "$recorder" || fail "jack_rec failed"
echo "Played and recorded: $review/standalone-play.wav"
echo "Screenshot: $review/standalone-play.png"
