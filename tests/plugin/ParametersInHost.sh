#!/usr/bin/env bash
# Opens Zarn's editor in Ardour 7 (VST3 or LV2) under a window manager (openbox), on the X
# server in DISPLAY (run it under tools/xvfb-run.sh), and checks that the editor and Ardour's
# controls follow each other, as a musician uses them:
#   - Tune_1's automation, a rise played back by Ardour as its transport rolls, turns the
#     editor's TUNE knob within a few seconds;
#   - with the transport rolling and Glide_1's automation in Touch mode, a drag of the editor's
#     GLIDE knob reaches Ardour's control and is written as automation;
#   - VST3: PulseWidth_1 set on Ardour's side through its OSC surface (as a control surface
#     or the generic controls set it) turns the editor's WIDTH knob;
#   - the session saved then (Ctrl+S in Ardour's window) holds the values: Ardour's controls
#     for VST3; for LV2, where Ardour keeps no value of a plug-in's property, the plug-in's
#     own state in the session.
#
#   ParametersInHost.sh <format> <bundle> [<picture folder>] [<reopenings> [options]]
#   tools/xvfb-run.sh build/tools/xvfb/zarn-intern-atoms \
#       tests/plugin/ParametersInHost.sh vst3 build/Zarn_artefacts/Release/VST3/Zarn.vst3 /tmp/parameters
#
#   format           vst3 or lv2
#   bundle           Zarn.vst3 or Zarn.lv2 (built, or installed)
#   picture folder   the screen after each step, the saved session and Ardour's output ("" for none)
#   reopenings       how often the plug-in's window is closed (Alt+F4) and opened again (a double
#                    click on the plug-in in the mixer strip) before the checks; 0 when not given
#   options          Options is opened (SETUP) before each of those closes
#
# A line for the reopenings, then one line per direction:
#   reopened <n> [with Options open at each close]
#   editor_drag Glide_1 saved <value> automation_events <n> <ok|FAULT ...>
#   ardour_automation Tune_1 0.9 editor_knob <moved|still> after_stop <moved|still|-> <ok|FAULT>
#   ardour_osc PulseWidth_1 0.9 editor_knob <moved|still> saved <value> <ok|FAULT>   (VST3)
# Exit status: 0 when all held; 77 when Ardour or a tool is missing (skipped); 1 otherwise.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb-window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/ardour-session.sh"

format=$1
bundle=$(cd "$2" && pwd)
pictures=${3:-}
reopenings=${4:-0}
optionsAtClose=${5:-}

# The knobs' places in the editor (resources/PanelGeometry.cpp: TAVO's row), their centres.
readonly glideX=84 glideY=596 tuneX=145 tuneY=596 widthX=205 widthY=596 knobHalf=30
# Another run on the machine may have its Ardour on the default port.
readonly oscPort=$((20000 + $$ % 20000))

for program in openbox jackd jack_wait xdotool xwininfo xwd xwdtopnm pnmcut pamdepth pamarith pamsumm pnmtopng python3 ardour ardour7-lua; do
    if ! command -v "$program" >/dev/null; then
        echo "skipped: $program is not installed"
        exit 77
    fi
done
[[ $format == vst3 || $format == lv2 ]] || { echo "unknown format $format (vst3 or lv2)" >&2; exit 1; }

begin_host_run

start_window_manager_and_jack "$scratch" || fail "openbox or the JACK server did not start"
session="$scratch/session"
make_ardour_session "$format" "$bundle" "$session" "$oscPort" || fail "no Ardour session with the plug-in"
session_file="$session/zarn.ardour"

session_tool() { python3 "$(dirname "${BASH_SOURCE[0]}")/ardour_session.py" "$1" "$session_file" "${@:2}"; }
# Glide_1's automation records while the transport rolls and the control is touched; Tune_1's
# rises to 0.9 in the first beats.
session_tool automate Glide_1 Touch || fail "Glide_1 has no automation list in the session"
session_tool automate Tune_1 Play 0.9 || fail "Tune_1 has no automation list in the session"

start_ardour_with_editor "$format" "$session" || fail "Ardour showed no plug-in window"
HOST_WINDOW=$WINDOW

find_editor() {
    EDITOR_WINDOW=$(xwininfo -tree -id "$HOST_WINDOW" 2>/dev/null | awk '
        /^ *0x[0-9a-f]+ / { depth = match ($0, /[^ ]/); if (depth > deepest) { deepest = depth; window = $1 } }
        END { if (window != "") print window }')
    [[ -n "$EDITOR_WINDOW" ]] && [[ "$(geometry "$EDITOR_WINDOW")" == 1425\ * ]]
}
geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { if (w == "") exit 1; print w, h, x, y }'
}
until_true find_editor || fail "no editor window below Ardour's plug-in window"
read -r EW EH EX EY < <(geometry "$EDITOR_WINDOW")
WIDTH=$EW HEIGHT=$EH X=$EX Y=$EY
wait_until_painted "$scratch/editor.ppm" true || fail "the editor was not painted"

is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
host_window_gone_once() { ! is_viewable "$HOST_WINDOW"; }
options_window_once() { OPTIONS_WINDOW=$(xdotool search --onlyvisible --name '^Options$' 2>/dev/null | head -n 1); [[ -n "$OPTIONS_WINDOW" ]]; }

# reopen_editor <n>: (Options opened, then) the plug-in's window closed and opened again from
# the mixer strip, as a musician does; an Options window that comes back with it is closed.
reopen_editor() {
    if [[ -n "$optionsAtClose" ]]; then
        xdotool mousemove "$((EX + 660))" "$((EY + 38))" click 1
        xdotool mousemove "$((EX + EW + 10))" "$((EY + EH + 10))"
        within 10 options_window_once || fail "reopen $1: no Options window after a click on SETUP"
    fi
    xdotool windowactivate --sync "$HOST_WINDOW" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    within 20 host_window_gone_once || fail "reopen $1: Alt+F4 did not close the plug-in window"
    local main x y w h
    main=$(xdotool search --onlyvisible --name ' - Ardour$' | head -n 1)
    read -r w h x y < <(geometry "$main")
    xdotool mousemove "$((x + 64))" "$((y + 186))" click --repeat 2 --delay 80 1
    find_window "^Synth: Quellmark Zarn .*\\[${format^^}\\]\$" || fail "reopen $1: the plug-in window did not open again"
    HOST_WINDOW=$WINDOW
    until_true find_editor || fail "reopen $1: no editor in the plug-in window opened again"
    read -r EW EH EX EY < <(geometry "$EDITOR_WINDOW")
    WIDTH=$EW HEIGHT=$EH X=$EX Y=$EY
    if within 3 options_window_once; then
        xdotool windowactivate --sync "$OPTIONS_WINDOW" 2>/dev/null || true
        xdotool key --clearmodifiers alt+F4
        within 10 eval '! options_window_once' || fail "reopen $1: Options did not close"
    fi
    xdotool mousemove "$((EX + EW + 10))" "$((EY + EH + 10))"
    wait_until_painted "$scratch/editor.ppm" true || fail "reopen $1: the editor was not painted"
}
for ((reopening = 1; reopening <= reopenings; ++reopening)); do
    reopen_editor "$reopening"
done
echo "reopened $reopenings${optionsAtClose:+ with Options open at each close}"

# knob_picture <x> <y> <file>: the knob's square on the screen
knob_picture() {
    xwd -root -silent | xwdtopnm 2>/dev/null \
        | pnmcut -left "$((EX + $1 - knobHalf))" -top "$((EY + $2 - knobHalf))" -width "$((2 * knobHalf))" -height "$((2 * knobHalf))" \
        | pamdepth 255 >"$3"
}
differs() {
    local mean
    mean=$(pamarith -difference "$1" "$2" 2>/dev/null | pamsumm -mean -brief 2>/dev/null) || return 1
    awk -v mean="$mean" 'BEGIN { exit !(mean > 0.5) }'
}
knob_moved_once() {
    knob_picture "$1" "$2" "$scratch/knob-now.ppm"
    differs "$3" "$scratch/knob-now.ppm"
}
screenshot() {
    [[ -n "$pictures" ]] || return 0
    mkdir -p "$pictures"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$pictures/parameters-$format-$1.png"
}

# osc <address> <integer or float arguments...>: one message to Ardour's OSC surface
osc() {
    python3 - "$oscPort" "$@" <<'EOF'
import socket, struct, sys
port, address, arguments = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
def padded(data):
    data += b"\0"
    return data + b"\0" * (-len(data) % 4)
tags, payload = ",", b""
for argument in arguments:
    if "." in argument:
        tags += "f"; payload += struct.pack(">f", float(argument))
    else:
        tags += "i"; payload += struct.pack(">i", int(argument))
message = padded(address.encode()) + padded(tags.encode()) + payload
socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(message, ("127.0.0.1", port))
EOF
}

session_saved_after() {
    [[ "$session_file" -nt "$1" ]]
}
save_session() {
    touch "$scratch/before-save"
    sleep 1.1 # file times in whole seconds on some file systems
    local main
    main=$(xdotool search --onlyvisible --name ' - Ardour$' | head -n 1)
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+s
    within 20 session_saved_after "$scratch/before-save"
}

faults=0

# ---- Ardour to the editor: Tune_1's automation plays as the transport rolls
knob_picture "$tuneX" "$tuneY" "$scratch/tune-before.ppm"
screenshot before-playback
knob_picture "$widthX" "$widthY" "$scratch/width-before.ppm"
osc /transport_play
tuneMoved=moved
within 8 knob_moved_once "$tuneX" "$tuneY" "$scratch/tune-before.ppm" || tuneMoved=still
screenshot after-playback

# ---- the editor to Ardour: a drag of GLIDE while the transport rolls
knob_picture "$glideX" "$glideY" "$scratch/glide-before.ppm"
xdotool mousemove "$((EX + glideX))" "$((EY + glideY))" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove "$((EX + glideX))" "$((EY + glideY - 10 * step))"
    sleep 0.1
done
xdotool mouseup 1
xdotool mousemove "$((EX + EW + 10))" "$((EY + EH + 10))"
sleep 1
osc /transport_stop
within 5 knob_moved_once "$glideX" "$glideY" "$scratch/glide-before.ppm" || fail "the drag did not turn the editor's GLIDE knob"
screenshot after-drag
# Whether TUNE turned once the transport stopped, when it had not while it rolled.
tuneAfterStop=-
if [[ $tuneMoved == still ]]; then
    tuneAfterStop=moved
    within 5 knob_moved_once "$tuneX" "$tuneY" "$scratch/tune-before.ppm" || tuneAfterStop=still
fi

# ---- Ardour to the editor: PulseWidth_1 set through the OSC surface (VST3: Ardour's OSC
# surface reaches no LV2 property)
widthMoved=-
if [[ $format == vst3 ]]; then
    widthMoved=moved
    osc /strip/plugin/parameter 1 1 "$(session_tool number PulseWidth_1)" 0.9
    within 5 knob_moved_once "$widthX" "$widthY" "$scratch/width-before.ppm" || widthMoved=still
    screenshot after-osc
fi

save_session || fail "Ctrl+S saved no session"
[[ -z "$pictures" ]] || cp "$session_file" "$pictures/parameters-$format-session.ardour"
[[ -z "$pictures" ]] || cp "$session.ardour.log" "$pictures/parameters-$format-ardour.log"

between() { awk -v v="$1" -v low="$2" -v high="$3" 'BEGIN { exit !(v > low && v < high) }'; }
glide=$(session_tool value Glide_1) events=$(session_tool events Glide_1)
verdict=ok
between "$glide" 0.15 0.25 || verdict="FAULT ardour-missed-the-drag"
if ((events < 2)); then verdict="${verdict/ok/FAULT} no-automation"; fi
[[ $verdict == ok ]] || faults=$((faults + 1))
echo "editor_drag Glide_1 saved $glide automation_events $events $verdict"

verdict=ok
[[ $tuneMoved == moved ]] || { verdict=FAULT; faults=$((faults + 1)); }
echo "ardour_automation Tune_1 0.9 editor_knob $tuneMoved after_stop $tuneAfterStop $verdict"

if [[ $format == vst3 ]]; then
    width=$(session_tool value PulseWidth_1)
    verdict=ok
    [[ $widthMoved == moved ]] && between "$width" 0.85 0.95 || { verdict=FAULT; faults=$((faults + 1)); }
    echo "ardour_osc PulseWidth_1 0.9 editor_knob $widthMoved saved $width $verdict"
fi

((faults == 0))
