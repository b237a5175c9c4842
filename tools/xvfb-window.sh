# Shell functions for scripts that picture a program's window on the X server in DISPLAY
# (an Xvfb of tools/xvfb-run.sh). Source it; it needs xdotool and netpbm.
#
#   until_true <command...>             repeats the command until it succeeds; false after 120 s
#                                       (a loaded machine, e.g. a parallel test run, is slow)
#   within <seconds> <command...>       the same with a shorter patience, for what a fault
#                                       leaves undone
#   find_window <name pattern>          sets WINDOW, X, Y, WIDTH and HEIGHT of the first visible
#                                       window whose name matches, and moves the pointer off it
#   pixel <x> <y> <file.ppm>            prints one pixel of a picture as "r g b"
#   wait_until_painted <file.ppm> <check...>
#                                       reads the window into the file until two readings in a
#                                       row agree and "<check...> <file.ppm>" succeeds
#
# Two readings agree when they differ by less than 0.02 levels per sample on average: the
# panel's LEDs follow free-running LFOs and may change between two readings (on a loaded
# machine, mostly), a change of some 0.001; a widget still unpainted differs by far more.

# Ends a process the script started (a host, a JACK server), if it still runs: stop PID.
stop() {
    local pid=$1
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
}

within() {
    local seconds=$1 deadline
    shift
    deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

until_true() { within 120 "$@"; }

find_window_once() {
    WINDOW=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n "$WINDOW" ]]
}

find_window() {
    until_true find_window_once "$1" || return 1
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    # Knobs light up and tooltips open under the pointer.
    xdotool mousemove "$((X + WIDTH + 10))" "$((Y + HEIGHT + 10))" 2>/dev/null || true
}

window_part() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" | pamdepth 255
}

pixel() {
    pnmcut -left "$1" -top "$2" -width 1 -height 1 "$3" | pnmtoplainpnm | tail -n 1 | xargs
}

same_picture() {
    local mean
    mean=$(pamarith -difference "$1" "$2" 2>/dev/null | pamsumm -mean -brief 2>/dev/null) || return 1
    awk -v mean="$mean" 'BEGIN { exit !(mean < 0.02) }'
}

read_window_once() {
    local file=$1
    shift
    window_part >"$file.next"
    local same=0
    same_picture "$file" "$file.next" && same=1
    mv "$file.next" "$file"
    [[ $same -eq 1 ]] && "$@" "$file"
}

wait_until_painted() {
    local file=$1
    shift
    window_part >"$file"
    until_true read_window_once "$file" "$@"
}
