#!/usr/bin/env bash
# Opens the LV2 bundle's editor in a real LV2 host, jalv.gtk3, on the X server in DISPLAY
# (run it under tools/xvfb-run.sh), writes a picture of the host's window and closes the host.
#
#   OpenLv2UiInJalv.sh <Zarn.lv2 bundle> <picture.png>
#
# jalv plays through JACK, so it gets a JACK server of its own (dummy driver, no real-time
# scheduling) under a name no other run uses. The host searches only the built bundle's
# folder, and the plug-in writes its settings into a scratch home.
# Exit status: 0 when the editor showed and the host closed cleanly; 77 when jalv or JACK
# is not installed (skipped); 1 otherwise.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb-window.sh"

bundle=$1
picture=$2

for program in jalv.gtk3 jackd jack_wait xdotool xwd xwdtopnm pnmcut pamdepth pamarith pamsumm pnmtoplainpnm pnmtopng; do
    if ! command -v "$program" >/dev/null; then
        echo "skipped: $program is not installed (tools/install-deps.sh installs it)"
        exit 77
    fi
done

# The plug-in's URI: the subject the bundle's manifest declares an lv2:Plugin.
uri=$(grep -B1 'a lv2:Plugin' "$bundle/manifest.ttl" | head -n 1 | tr -d '<> \t')
if [[ -z "$uri" ]]; then
    echo "no plug-in URI in $bundle/manifest.ttl" >&2
    exit 1
fi

scratch=$(mktemp -d)
jackd_pid=
jalv_pid=
cleanup() {
    stop "$jalv_pid"
    stop "$jackd_pid"
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "$1" >&2
    for log in jackd jalv; do
        if [[ -s "$scratch/$log.log" ]]; then
            echo "--- $log:" >&2
            tail -n 20 "$scratch/$log.log" >&2
        fi
    done
    exit 1
}

export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_DATA_DIRS="$scratch/share"
mkdir -p "$HOME"

export JACK_DEFAULT_SERVER="zarn-$$" JACK_NO_START_SERVER=1
jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait -w -t 10 -s "$JACK_DEFAULT_SERVER" >/dev/null || fail "the JACK server did not start"

# Without jalv's menu the editor fills the host's window.
LV2_PATH=$(dirname "$bundle") jalv.gtk3 --no-menu "$uri" >"$scratch/jalv.log" 2>&1 &
jalv_pid=$!

# jalv titles its window with the plug-in's name, as it lists it.
find_window '^Quellmark Zarn$' || fail "jalv showed no window named Quellmark Zarn"

# Painted: the panel's dark grey left of the first macro knob.
shows_panel() { [[ "$(pixel 200 120 "$1")" == "48 51 56" ]]; }
wait_until_painted "$scratch/window.ppm" shows_panel \
    || fail "the editor in jalv's window ($WIDTH x $HEIGHT) was not painted; the pixel is $(pixel 200 120 "$scratch/window.ppm")"
echo "jalv's window: $WIDTH x $HEIGHT at $X,$Y"

mkdir -p "$(dirname "$picture")"
pnmtopng "$scratch/window.ppm" >"$picture"

# jalv takes SIGTERM as a request to quit, as Ctrl+C in its terminal: it shuts down in order.
kill -TERM "$jalv_pid"
closed() { ! kill -0 "$jalv_pid" 2>/dev/null; }
until_true closed || fail "jalv did not quit"
status=0
wait "$jalv_pid" || status=$?
jalv_pid=
[[ $status -eq 0 ]] || fail "jalv quit with status $status"
echo "jalv closed the editor and quit cleanly"
