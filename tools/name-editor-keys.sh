#!/usr/bin/env bash
# Opens the preset browser's name editors in the real standalone program many times and types
# into each at once, as a hand does right after the click or the menu choice: counts the tries
# whose name came out wrong (a letter lost, the editor left open) and the tries in which a note
# sounded (a typed letter that reached the on-screen keyboard, recorded from the JACK output).
#
#   tools/name-editor-keys.sh [--kind save|folder|rename|all] [--tries N] [--load N]
#                             [--pause MS] [--cores LIST] [--program PATH]
#
#   --kind     Save (the Save button), folder (the item menu's "Create new Folder" of "User
#              Presets"), rename (the item menu's "Rename" of a preset); all: each in turn
#   --tries    tries of each kind (default 200)
#   --load     N busy processes (yes >/dev/null) pinned to the program's cores (default 0)
#   --pause    milliseconds between the click or menu choice and the first typed key (default
#              0: typed at once, in the same xdotool call)
#   --cores    the cores the program and the load are pinned to (default 6,7)
#   --program  the program to drive (default the build tree's)
#
# Everything runs on a private Xvfb with openbox as window manager and a dummy JACK server;
# the program's settings, presets and home live in a scratch folder. Prints one line per
# failed try and, per kind:
#
#   name_editor_keys kind <k> tries <n> load <l> pause_ms <p> wrong_names <w> notes_heard <h>
#
# Exit status 1 when any try failed. Also checks once per kind that a note held while the
# editor opens ends when its key is released (held_note_ends yes|no). A note is counted for
# the try whose time span it falls in; under load the recording's clock may drift from the
# script's, so the count is exact but the try it names may be a neighbour. KEEP=1 keeps the
# scratch folder (recordings, logs); TRACE=1 traces the script.
set -euo pipefail
[[ -n ${TRACE:-} ]] && set -x

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/program-folders.sh"

kind=all tries=200 load=0 pause=0 cores=6,7
program="$root/build/Zarn_artefacts/Release/Standalone/Zarn"
inside=no
while [[ $# -gt 0 ]]; do
    case "$1" in
        --kind) kind=$2; shift 2 ;;
        --tries) tries=$2; shift 2 ;;
        --load) load=$2; shift 2 ;;
        --pause) pause=$2; shift 2 ;;
        --cores) cores=$2; shift 2 ;;
        --program) program=$2; shift 2 ;;
        --inside-xvfb) inside=yes; shift ;;
        *) echo "name-editor-keys: unknown argument $1" >&2; exit 2 ;;
    esac
done

if [[ $inside == no ]]; then
    atoms="$root/build/tools/xvfb/zarn-intern-atoms"
    [[ -x $atoms ]] || atoms="$(dirname "$program")/../../../tools/xvfb/zarn-intern-atoms"
    exec "$root/tools/xvfb-run.sh" "$atoms" \
        "$0" --inside-xvfb --kind "$kind" --tries "$tries" --load "$load" --pause "$pause" \
        --cores "$cores" --program "$program"
fi

scratch=$(mktemp -d)
pids=()
trap 'stop_started_programs; if [[ -n ${KEEP:-} ]]; then echo "kept: $scratch"; else rm -rf "$scratch"; fi' EXIT

fail() {
    echo "name-editor-keys: $1" >&2
    for log in "$scratch"/*.log; do
        [[ -f "$log" ]] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# wait_for (tools/program-folders.sh) polls for up to 15 s; wait_briefly for 0.5 s.
wait_for_seconds() {
    local seconds=$1 _
    shift
    local until=$(($(date +%s) + seconds))
    until "$@" >/dev/null 2>&1; do
        (($(date +%s) < until)) || return 1
        sleep 0.02
    done
}
wait_briefly() { poll_until 25 "$@"; }

wait_for_not() { wait_for eval "! $*"; }

now() { date +%s.%N; }

# The tries' names: note letters first (a lost one plays its note), then the try's number in
# letters that play nothing, so that every name is new.
name_of() {
    local i=$1 digits=zxcvbnmr suffix=
    for _ in 1 2 3 4; do
        suffix=${digits:$((i % 8)):1}$suffix
        i=$((i / 8))
    done
    echo "asdfg$suffix"
}

start_window_manager() {
    mkdir -p "$scratch/openbox"
    HOME="$scratch/openbox" XDG_CONFIG_HOME="$scratch/openbox/config" XDG_CACHE_HOME="$scratch/openbox/cache" \
        XDG_DATA_DIRS=/usr/local/share:/usr/share openbox >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    wait_for xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
}

connected() { jack_lsp -c "$1" | grep -qx "   $2"; }
main_window() { window=$(xdotool search --onlyvisible --name '^Zarn$' 2>/dev/null | head -n 1); [[ -n "$window" ]]; }
splash_gone() { [[ -z "$(xdotool search --onlyvisible --name '^Welcome to Zarn$' 2>/dev/null)" ]]; }
menu_shown() { [[ -n "$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null)" ]]; }

# One program with a JACK server, a recorder and the load for one kind; its folders anew.
start_program() {
    local run=$1
    mkdir -p "$run"
    export JACK_DEFAULT_SERVER="zarn-keys-$$-$(basename "$run")"
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$run/jackd.log" 2>&1 &
    pids+=($!)
    wait_for jack_lsp system:playback_2 || fail "the JACK server did not start"

    prepare_program_folders "$run"
    env $(program_folders_env "$run") taskset -c "$cores" "$program" >"$run/program.log" 2>&1 &
    pids+=($!)
    wait_for main_window || fail "the program's window did not open"
    wait_for splash_gone || fail "the splash did not go"
    wait_for connected Zarn:out_2 system:playback_2 || fail "the program did not connect to JACK"
    # xdotool's geometry of a framed window is off by the frame; xwininfo's is not.
    X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
    Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
    HEIGHT=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')

    local _
    for _ in $(seq 1 "$load"); do
        taskset -c "$cores" yes >/dev/null &
        pids+=($!)
    done

    jack_rec -f "$run/heard.wav" -d 36000 -b 16 Zarn:out_1 Zarn:out_2 >"$run/jack_rec.log" 2>&1 &
    recorder=$!
    pids+=($recorder)
    wait_for connected Zarn:out_2 jackrec:input2 || fail "jack_rec did not connect"
    recording_started=$(now)
}

# Stops what start_program started; the window manager (the first) stays.
stop_program() {
    local wm=${pids[0]}
    pids=("${pids[@]:1}")
    stop_started_programs
    pids=("$wm")
}

# The panel's places (the layout's, relative to the window): the Save button and the first two
# rows of the preset tree ("User Presets" and, with one preset, that preset).
save_x() { echo $((X + 240)); }
save_y() { echo $((Y + 38)); }
# Right of a preset row's star, on its name.
row_x() { echo $((X + 1195 + 100)); }
row_y() { echo $((Y + row_top + 17 * $1 + 8)); }

# The preset tree's first row, below the favourites and the headers, with the divider where a
# new program puts it (half way); its right click opens the item menu.
row_top=410
check_rows() {
    xdotool mousemove "$(row_x)" "$(row_y 0)" click 3
    wait_for menu_shown || return 1
    xdotool key Escape
    wait_for_not menu_shown
}

user_folder() { echo "$run/config/Quellmark/Presets/Zarn"; }

# The action's xdotool commands and the name in one call, then Return (type takes the rest of
# its command line).
typed() {
    if [[ $pause -gt 0 ]]; then
        xdotool "$@" sleep "$(awk "BEGIN { print $pause / 1000 }")" type --delay 12 "$name"
    else
        xdotool "$@" type --delay 12 "$name"
    fi
    xdotool key Return
}

# One try: the action, the name typed at once, then waits for the name to appear.
try_once() {
    local i=$1 expected
    name=$(name_of "$i")
    case "$kind_now" in
        save)
            expected="$(user_folder)/$name.prs"
            typed mousemove "$(save_x)" "$(save_y)" click 1
            ;;
        folder)
            expected="$(user_folder)/$name"
            xdotool mousemove "$(row_x)" "$(row_y 0)" click 3
            wait_for menu_shown || { echo "try $i: no menu"; return 1; }
            typed key Down Return
            ;;
        rename)
            expected="$(user_folder)/$name.prs"
            xdotool mousemove "$(row_x)" "$(row_y 1)" click 3
            wait_for menu_shown || { echo "try $i: no menu"; return 1; }
            typed key Down Return
            ;;
    esac
    if ! wait_for_seconds 5 test -e "$expected"; then
        echo "try $i ($kind_now): no $(basename "$expected"); the folder has: $(ls "$(user_folder)" | grep -v "^asdfg" | tr '\n' ' ')$(ls "$(user_folder)" | grep -c "^asdfg") asdfg*"
        # An editor left open: Escape closes it, for the next try.
        xdotool key Escape
        sleep 0.5
        return 1
    fi
    return 0
}

# Seconds of the recording (from its start) in which a sample rose above -60 dBFS.
loud_moments() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(b"data")
if at < 0:
    sys.exit(0)
samples = data[at + 8:]
count = len(samples) // 4
seconds = set()
for frame in range(0, count, 48):  # every millisecond
    left, right = struct.unpack_from("<hh", samples, frame * 4)
    if max(abs(left), abs(right)) > 33:
        seconds.add(round(frame / 48000.0, 2))
print(" ".join(str(s) for s in sorted(seconds)))
PY
}

# A note held (its key down) while the Save button opens an editor: its key's release ends it.
held_note_check() {
    xdotool mousemove "$((X + 20))" "$((Y + HEIGHT / 2))" click 1
    sleep 0.3
    xdotool keydown k
    sleep 0.5
    xdotool mousemove "$(save_x)" "$(save_y)" click 1
    wait_for test -e "$(user_folder)/New Preset.prs" || true
    sleep 0.5
    held_released=$(now)
    xdotool keyup k
    sleep 3
    xdotool key Escape
    held_done=$(now)
}

run_kind() {
    kind_now=$1
    run="$scratch/$kind_now"
    start_program "$run"
    xdotool mousemove "$((X + 20))" "$((Y + HEIGHT / 2))" click 1
    check_rows || fail "the preset tree's first row opens no menu"
    if [[ $kind_now == rename ]]; then
        # The one preset the tries rename, below "User Presets".
        xdotool mousemove "$(save_x)" "$(save_y)" click 1
        wait_for test -e "$(user_folder)/New Preset.prs" || fail "Save made no preset"
        sleep 1
        xdotool type --delay 50 first
        xdotool key Return
        wait_for test -e "$(user_folder)/first.prs" || fail "the first preset was not named"
    fi
    sleep 1

    local i wrong=0 starts=() ends=()
    for ((i = 0; i < tries; i++)); do
        starts+=("$(now)")
        try_once "$i" || wrong=$((wrong + 1))
        # Time for a note that a lost letter started to sound and end.
        sleep 0.4
        ends+=("$(now)")
    done
    held_note_check

    kill -INT "$recorder" 2>/dev/null || true
    sleep 1
    local moments heard=0 start end
    moments=$(loud_moments "$run/heard.wav")
    for ((i = 0; i < tries; i++)); do
        start=$(awk "BEGIN { print ${starts[i]} - $recording_started }")
        end=$(awk "BEGIN { print ${ends[i]} - $recording_started }")
        if awk -v s="$start" -v e="$end" -v m="$moments" 'BEGIN { n = split (m, t, " "); for (k = 1; k <= n; k++) if (t[k] >= s && t[k] <= e) exit 0; exit 1 }'; then
            echo "try $i ($kind_now): a note sounded"
            heard=$((heard + 1))
        fi
    done
    local held=yes
    start=$(awk "BEGIN { print $held_released - $recording_started + 2.0 }")
    end=$(awk "BEGIN { print $held_done - $recording_started }")
    if awk -v s="$start" -v e="$end" -v m="$moments" 'BEGIN { n = split (m, t, " "); for (k = 1; k <= n; k++) if (t[k] >= s && t[k] <= e) exit 0; exit 1 }'; then
        held=no
    fi
    echo "name_editor_keys kind $kind_now tries $tries load $load pause_ms $pause wrong_names $wrong notes_heard $heard held_note_ends $held"
    total_failures=$((total_failures + wrong + heard))
    [[ $held == yes ]] || total_failures=$((total_failures + 1))
    stop_program
}

total_failures=0
start_window_manager
kinds=("$kind")
[[ $kind == all ]] && kinds=(save folder rename)
for k in "${kinds[@]}"; do
    run_kind "$k"
done
[[ $total_failures -eq 0 ]]
