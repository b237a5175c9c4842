#!/usr/bin/env bash
# Opens Zarn's editor in a real plug-in host under a window manager (openbox), on the X server
# in DISPLAY (run it under tools/xvfb-run.sh), and opens and closes its Options window again
# and again. Each time Options shows, xwininfo and xprop tell whether it has its full size,
# sits centred over the editor and is transient for the editor's top-level window; after it
# closes (Alt+F4), whether the editor painted again what Options had covered. Last, Options
# is opened with the editor's window iconified and shown again, and then closed: Options
# hides and shows with it, and goes with the editor (in Ardour, which opens the window again,
# it comes back if the host kept the editor, and not if it made a new one).
#
# Two more runs repeat one of those last steps instead: "closes" closes the plug-in's window
# with Options open and opens it again, n times (Ardour only: jalv ends with its window);
# "hides" iconifies the window with Options open and shows it again, n times. After every
# step the host must still run, with no X error on its output.
#
#   OpenOptionsInHost.sh <host> <bundle> <opens> [<picture folder>]
#   OpenOptionsInHost.sh <host> <bundle> closes|hides <n> [<picture folder>]
#   tools/xvfb-run.sh build/tools/xvfb/zarn-intern-atoms \
#       tests/plugin/OpenOptionsInHost.sh ardour-vst3 build/Zarn_artefacts/Release/VST3/Zarn.vst3 50 /tmp/options
#
#   host             jalv (the LV2 bundle in jalv.gtk3), ardour-lv2 or ardour-vst3 (Ardour 7
#                    on a JACK server of its own, the plug-in on a MIDI track)
#   bundle           Zarn.lv2 for jalv and ardour-lv2, Zarn.vst3 for ardour-vst3 (built, or
#                    installed in ~/.lv2 and ~/.vst3)
#   opens            how many times Options is opened and closed
#   picture folder   screenshots of the first and the last open and of every fault, and the
#                    editor before the first open (what "repainted" compares with)
#
# One line per open, and a summary:
#   open <i> options <w>x<h>+<x>+<y> editor <w>x<h>+<x>+<y> off_centre <dx>,<dy> transient <yes|no> repainted <yes|late|no> <ok|FAULT ...>
#   [hide <i>] editor_hidden options_left <yes|no> editor_shown editor_kept <yes|no> options_back <yes|no|elsewhere>
#   [close <i>] editor_closed options_left <yes|no> [options_windows <n> host_sockets <n> editor_reopened editor_kept <yes|no> options_back <yes|no>]
#   summary host <host> opens <n> small <n> cornered <n> off_centre <n> not_transient <n> not_repainted <n> left_on_screen <n>
#   summary host <host> closes|hides <n> left_on_screen <n>
# Exit status: 0 when every open was right; 77 when the host or a tool is missing (skipped);
# 1 otherwise.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb-window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/ardour-session.sh"

host=$1
bundle=$(cd "$2" && pwd)
if [[ $3 == closes || $3 == hides ]]; then
    mode=$3 opens=$4 pictures=${5:-}
else
    mode=opens opens=$3 pictures=${4:-}
fi
if [[ $mode == closes && $host == jalv ]]; then
    echo "jalv ends when its window closes: closes is for Ardour" >&2
    exit 1
fi

# The Options window's size (resources/PanelGeometry.h) and the centre of the editor's SETUP
# button.
readonly optionsWidth=1344 optionsHeight=465
readonly setupX=660 setupY=38

tools=(openbox jackd jack_wait xdotool xwininfo xprop xev xwd xwdtopnm pnmcut pamdepth pamarith pamsumm pnmtoplainpnm pnmtopng)
case "$host" in
    jalv) tools+=(jalv.gtk3) ;;
    ardour-lv2 | ardour-vst3) tools+=(ardour ardour7-lua) ;;
    *) echo "unknown host $host (jalv, ardour-lv2 or ardour-vst3)" >&2; exit 1 ;;
esac
for program in "${tools[@]}"; do
    if ! command -v "$program" >/dev/null; then
        echo "skipped: $program is not installed"
        exit 77
    fi
done

begin_host_run

start_window_manager_and_jack "$scratch" || fail "openbox or the JACK server did not start"

# ---- the hosts: each start_<host> shows the editor and sets HOST_WINDOW (the editor's
# top-level window), HOST_PID and HOST_TITLE
start_jalv() {
    local uri
    uri=$(grep -B1 'a lv2:Plugin' "$bundle/manifest.ttl" | head -n 1 | tr -d '<> \t')
    [[ -n "$uri" ]] || fail "no plug-in URI in $bundle/manifest.ttl"
    LV2_PATH=$(dirname "$bundle") jalv.gtk3 --no-menu "$uri" >"$scratch/jalv.log" 2>&1 &
    HOST_PID=$!
    pids+=("$HOST_PID")
    HOST_TITLE='^Quellmark Zarn$'
    HOST_LOG="$scratch/jalv.log"
}

# Ardour starts on the JACK server with a session that has the plug-in on a MIDI track and
# its window open (tools/ardour-session.sh).
start_ardour() {
    local format=${host#ardour-} session="$scratch/session"
    make_ardour_session "$format" "$bundle" "$session" || fail "no Ardour session with the plug-in"
    ardour -n -a "$session/zarn.ardour" >"$scratch/ardour.log" 2>&1 &
    HOST_PID=$!
    pids+=("$HOST_PID")
    HOST_TITLE="^Synth: Quellmark Zarn .*\\[${format^^}\\]\$"
    HOST_LOG="$scratch/ardour.log"
}

start_host() {
    case "$host" in
        jalv) start_jalv ;;
        *) start_ardour ;;
    esac
    find_window "$HOST_TITLE" || fail "the host showed no window titled $HOST_TITLE"
    HOST_WINDOW=$WINDOW
}

# The editor: the innermost window below the host's window (xwininfo indents by depth).
find_editor() {
    EDITOR_WINDOW=$(xwininfo -tree -id "$HOST_WINDOW" 2>/dev/null | awk '
        /^ *0x[0-9a-f]+ / { depth = match ($0, /[^ ]/); if (depth > deepest) { deepest = depth; window = $1 } }
        END { if (window != "") print window }')
    [[ -n "$EDITOR_WINDOW" ]] && [[ "$(geometry "$EDITOR_WINDOW")" == 1425\ * ]]
}

# geometry <window>: "<width> <height> <x> <y>", the absolute place of its inside
geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { if (w == "") exit 1; print w, h, x, y }'
}

options_window_once() {
    OPTIONS_WINDOW=$(xdotool search --onlyvisible --name '^Options$' 2>/dev/null | head -n 1)
    [[ -n "$OPTIONS_WINDOW" ]]
}
no_options_window() { ! options_window_once; }

# The window manager framed it and it stopped changing: two readings of its place and frame
# in a row agree.
options_settled_once() {
    local now
    now="$(geometry "$OPTIONS_WINDOW") $(xprop -id "$OPTIONS_WINDOW" _NET_FRAME_EXTENTS 2>/dev/null)"
    [[ "$now" == *" = "* && "$now" == "${LAST_READING:-}" ]] && return 0
    LAST_READING=$now
    sleep 0.1
    return 1
}

transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/ { print $NF }'
}

click_setup() {
    local w h x y
    read -r w h x y < <(geometry "$EDITOR_WINDOW")
    xdotool mousemove "$((x + setupX))" "$((y + setupY))" click 1
    # Knobs light up and tooltips open under the pointer.
    xdotool mousemove "$((x + w + 10))" "$((y + h + 10))"
}

# editor_picture <file>: the editor's inside as a picture
editor_picture() {
    read -r WIDTH HEIGHT X Y < <(geometry "$EDITOR_WINDOW")
    window_part >"$1"
}
# The LFOs' LEDs, lit in one picture and dark in the other, differ by some 0.022 levels per
# sample on average; a patch of Options left on the editor by far more.
editor_as_before_once() {
    local mean
    editor_picture "$scratch/after.ppm"
    mean=$(pamarith -difference "$scratch/before.ppm" "$scratch/after.ppm" 2>/dev/null | pamsumm -mean -brief 2>/dev/null) || return 1
    awk -v mean="$mean" 'BEGIN { exit !(mean < 0.2) }'
}

screenshot() {
    [[ -n "$pictures" ]] || return 0
    mkdir -p "$pictures"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$pictures/$1.png"
}

small=0 cornered=0 offCentre=0 notTransient=0 notRepainted=0 leftOnScreen=0

open_options() {
    click_setup
    within 20 options_window_once || return 1
    LAST_READING=
    within 10 options_settled_once || true
}

check_one_open() {
    local i=$1 faults=() ew eh ex ey ow oh ox oy dx dy transient=no repainted=yes verdict=ok
    read -r ew eh ex ey < <(geometry "$EDITOR_WINDOW")
    read -r ow oh ox oy < <(geometry "$OPTIONS_WINDOW")
    # Twice the distance of the centres, in whole pixels.
    dx=$(((2 * ox + ow) - (2 * ex + ew)))
    dy=$(((2 * oy + oh) - (2 * ey + eh)))
    [[ "$(transient_for "$OPTIONS_WINDOW")" == "$(printf '0x%x' "$HOST_WINDOW")" ]] && transient=yes

    if ((ow != optionsWidth || oh != optionsHeight)); then small=$((small + 1)); faults+=(small); fi
    if ((ox <= 2 && oy <= 40)); then
        cornered=$((cornered + 1)); faults+=(cornered)
    elif ((dx < -3 || dx > 3 || dy < -3 || dy > 3)); then
        offCentre=$((offCentre + 1)); faults+=(off-centre)
    fi
    if [[ $transient != yes ]]; then notTransient=$((notTransient + 1)); faults+=(not-transient); fi

    if ((i == 1 || i == opens || ${#faults[@]} > 0)); then screenshot "options-$host-$i"; fi
    xdotool windowactivate --sync "$OPTIONS_WINDOW" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    within 20 no_options_window || fail "open $i: Alt+F4 did not close Options"
    kill -0 "$HOST_PID" 2>/dev/null || fail "open $i: the host ended when Options closed"
    if ! within 5 editor_as_before_once; then
        repainted=no
        notRepainted=$((notRepainted + 1))
        faults+=(not-repainted)
        screenshot "options-$host-$i-closed"
        [[ -z "$pictures" ]] || pnmtopng "$scratch/after.ppm" >"$pictures/options-$host-$i-editor-after.png"
        # Late, or not before something else made it paint.
        if within 30 editor_as_before_once; then repainted=late; fi
    fi

    ((${#faults[@]} == 0)) || verdict="FAULT ${faults[*]}"
    echo "open $i options ${ow}x${oh}+${ox}+${oy} editor ${ew}x${eh}+${ex}+${ey} off_centre $((dx / 2)),$((dy / 2)) transient $transient repainted $repainted $verdict"
}

is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
host_window_gone_once() { ! is_viewable "$HOST_WINDOW"; }
host_window_back_once() { is_viewable "$HOST_WINDOW"; }

# watch_editor / editor_was_kept: whether the editor's window lived through what came between
# (a host may make a new editor when it shows its window again, with the old window's id).
watch_editor() {
    stdbuf -oL xev -id "$EDITOR_WINDOW" -event structure >"$scratch/editor-events.log" 2>&1 &
    XEV_PID=$!
    pids+=("$XEV_PID")
    sleep 0.5 # xev selects the events before it prints anything; give it the moment
}
editor_was_kept() {
    stop "$XEV_PID"
    ! grep -q DestroyNotify "$scratch/editor-events.log"
}

# What ends a plug-in host: an X error on any of its connections (Zarn's among them) reaches
# the handler the host installed, which prints it and, in Ardour, ends the process.
readonly xErrorLine='X Window System error|X Error of failed request|BadWindow|BadDrawable|BadMatch'
check_host() {
    if ! kill -0 "$HOST_PID" 2>/dev/null; then
        local status=0
        wait "$HOST_PID" || status=$?
        fail "$1: the host ended (exit status $status)"
    fi
    check_no_x_error "$1"
}
check_no_x_error() {
    if grep -Eq "$xErrorLine" "$HOST_LOG"; then
        fail "$1: an X error reached the host: $(grep -Em 1 "$xErrorLine" "$HOST_LOG")"
    fi
}

# hide_and_show_the_editor <label>: with Options open, the window manager iconifies the
# editor's window and shows it again. Options hides with it and comes back at its place if
# the host kept the editor (else it went with it).
hide_and_show_the_editor() {
    local back=no left=no kept=yes before
    before=$(geometry "$OPTIONS_WINDOW")
    watch_editor
    xdotool windowminimize --sync "$HOST_WINDOW"
    if ! within 5 no_options_window; then
        left=yes
        leftOnScreen=$((leftOnScreen + 1))
        screenshot "options-$host-left-with-the-editor-hidden"
    fi
    xdotool windowactivate --sync "$HOST_WINDOW" 2>/dev/null || xdotool windowmap --sync "$HOST_WINDOW"
    within 20 host_window_back_once || fail "$1: the editor's window did not come back"
    until_true find_editor || fail "$1: no editor in the editor's window shown again"
    editor_was_kept || kept=no
    if within 10 options_window_once; then
        [[ "$(geometry "$OPTIONS_WINDOW")" == "$before" ]] && back=yes || back=elsewhere
    fi
    if [[ $kept == yes && $back != yes || $kept == no && $back != no ]]; then
        leftOnScreen=$((leftOnScreen + 1))
        screenshot "options-$host-shown-again"
        back="$back FAULT"
    fi
    check_host "$1"
    echo "${1:+$1 }editor_hidden options_left $left editor_shown editor_kept $kept options_back $back"
}

close_options() {
    if options_window_once; then
        xdotool windowactivate --sync "$OPTIONS_WINDOW" 2>/dev/null || true
        xdotool key --clearmodifiers alt+F4
        within 20 no_options_window || fail "Alt+F4 did not close Options"
    fi
}

hide_the_editor_with_options_open() {
    open_options || fail "no Options window to hide with the editor"
    hide_and_show_the_editor ""
    close_options
    wait_until_painted "$scratch/shown.ppm" true || fail "the editor was not painted again"
}

# A double click on the plug-in in the mixer strip. A busy host (two cores, a parallel test
# run) now and then takes no double click from it: after 15 s without the window it gets
# another, for up to two minutes. xdotool's search walks the window tree and gives up where a
# window goes meanwhile.
open_the_plugin_window_again() {
    local deadline=$((SECONDS + 120)) w h x y
    while ((SECONDS < deadline)); do
        until_true find_window_once ' - Ardour$' || return 1
        read -r w h x y < <(geometry "$WINDOW") || continue
        xdotool mousemove "$((x + 64))" "$((y + 186))" click --repeat 2 --delay 80 1
        within 15 find_window_once "$HOST_TITLE" && return 0
    done
    return 1
}

# close_and_reopen_the_editor <label>: with Options open, the editor's window closes, and
# Options goes with it. Ardour opens the plug-in's window again on a double click on the
# plug-in in the mixer strip: Options comes back with the editor if the host only hid it,
# not if it made a new one.
close_and_reopen_the_editor() {
    local left=no back=no kept=yes
    watch_editor
    xdotool windowactivate --sync "$HOST_WINDOW" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    within 20 host_window_gone_once || fail "$1: Alt+F4 did not close the editor's window"
    if ! within 5 no_options_window; then
        left=yes
        leftOnScreen=$((leftOnScreen + 1))
        screenshot "options-$host-left-on-screen"
    fi
    if [[ $host == jalv ]]; then
        echo "${1:+$1 }editor_closed options_left $left"
        return
    fi
    check_host "$1"
    # What stays while the window is closed: Options' window, hidden, with a kept editor only;
    # the host's open sockets (X connections among them) do not grow from close to close.
    local windows sockets
    windows=$( (xdotool search --name '^Options$' 2>/dev/null || true) | wc -l)
    sockets=$(find "/proc/$HOST_PID/fd" -lname 'socket:*' 2>/dev/null | wc -l)

    if ! open_the_plugin_window_again; then
        screenshot "options-$host-not-reopened"
        fail "$1: the plug-in window did not open again"
    fi
    find_window "$HOST_TITLE" || fail "$1: the plug-in window went again"
    HOST_WINDOW=$WINDOW
    until_true find_editor || fail "$1: no editor in the plug-in window opened again"
    editor_was_kept || kept=no
    # A new editor has no Options to show: a short look tells one shown by mistake.
    within "$([[ $kept == yes ]] && echo 10 || echo 2)" options_window_once && back=yes
    if [[ $kept != "$back" ]]; then
        leftOnScreen=$((leftOnScreen + 1))
        screenshot "options-$host-reopened"
        back="$back FAULT"
    fi
    check_host "$1"
    if [[ $kept == no ]] && ((windows > 0)); then
        leftOnScreen=$((leftOnScreen + 1))
        back="$back FAULT options_kept_without_its_editor"
    fi
    echo "${1:+$1 }editor_closed options_left $left options_windows $windows host_sockets $sockets editor_reopened editor_kept $kept options_back $back"
}

close_the_editor_with_options_open() {
    open_options || fail "no Options window to close with the editor"
    close_and_reopen_the_editor ""
}

start_host
until_true find_editor || fail "no editor window below the host's window $HOST_WINDOW"
wait_until_painted "$scratch/before.ppm" true || fail "the editor was not painted"
editor_picture "$scratch/before.ppm"
[[ -z "$pictures" ]] || { mkdir -p "$pictures" && pnmtopng "$scratch/before.ppm" >"$pictures/options-$host-editor-before.png"; }

case $mode in
    closes | hides)
        for ((i = 1; i <= opens; ++i)); do
            # Options comes back with a kept editor; a new editor needs SETUP again.
            options_window_once || open_options || fail "${mode%s} $i: no Options window after a click on SETUP"
            if [[ $mode == closes ]]; then close_and_reopen_the_editor "close $i"; else hide_and_show_the_editor "hide $i"; fi
        done
        close_options
        check_host "after the last"
        echo "summary host $host $mode $opens left_on_screen $leftOnScreen"
        exit $((leftOnScreen == 0 ? 0 : 1))
        ;;
esac

for ((i = 1; i <= opens; ++i)); do
    open_options || fail "open $i: no Options window after a click on SETUP"
    check_one_open "$i"
done
hide_the_editor_with_options_open
close_the_editor_with_options_open
check_no_x_error "at the end"

echo "summary host $host opens $opens small $small cornered $cornered off_centre $offCentre not_transient $notTransient not_repainted $notRepainted left_on_screen $leftOnScreen"
((small + cornered + offCentre + notTransient + notRepainted + leftOnScreen == 0))
