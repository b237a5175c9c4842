#!/usr/bin/env bash
# The standalone program's CPU with its window open and no note playing: on a private X
# server (Xvfb) and a dummy JACK server of its own, the program (pinned to one core, its
# editor with keyboard and preset browser, the default views) is left alone for a few
# seconds, with the pointer off its window, and then watched by pidstat. One line per run, then
# the mean of the runs:
#
#   standalone_idle run <i> seconds <s> cpu_percent <p>
#   standalone_idle run <i> thread <tid> <name> cpu_percent <p>      (each thread that ran)
#   standalone_idle runs <n> seconds <s> mean_cpu_percent <p> median_cpu_percent <p> goal_cpu_percent 2
#
# With JACK_FLOOR=1 each run then measures, on the same server and core, a JACK client that
# processes nothing (build/bench/jack_floor): JACK's own share of the figure.
#
#   standalone_idle run <i> jack_floor_cpu_percent <p>
#
#   bench/standalone-idle.sh [RUNS [SECONDS [PROGRAM]]]     (default 3 runs of 30 s, build/'s program)
#
# CORE (default 7) is the program's core. The machine may be shared: expect noise.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/program-folders.sh"
build="$root/build"
runs=${1:-3}
seconds=${2:-30}
program=${3:-$build/Zarn_artefacts/Release/Standalone/Zarn}
core=${CORE:-7}

if [[ "${ZARN_IDLE_INSIDE_XVFB:-}" != 1 ]]; then
    command -v pidstat >/dev/null || { echo "standalone-idle: needs pidstat (Debian's sysstat)" >&2; exit 1; }
    ZARN_IDLE_INSIDE_XVFB=1 exec "$root/tools/xvfb-run.sh" "$build/tools/xvfb/zarn-intern-atoms" "$0" "$runs" "$seconds" "$program"
fi

scratch=$(mktemp -d)
pids=()
trap 'stop_started_programs; rm -rf "$scratch"' EXIT

# Polls for up to 30 s.
wait_for() { poll_until 1500 "$@"; }
connected() { jack_lsp -c "$1" | grep -qx "   $2"; }
main_window() { [[ -n "$(xdotool search --onlyvisible --name '^Zarn$' 2>/dev/null | head -n 1)" ]]; }
splash_gone() { [[ -z "$(xdotool search --onlyvisible --name '^Welcome to Zarn$' 2>/dev/null)" ]]; }

results=()
for run in $(seq 1 "$runs"); do
    export JACK_DEFAULT_SERVER="zarn-idle-$$-$run"
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
    pids+=($!)
    wait_for jack_lsp system:playback_2 || { echo "standalone-idle: the JACK server did not start" >&2; exit 1; }

    home="$scratch/run$run"
    prepare_program_folders "$home"
    env $(program_folders_env "$home") \
        taskset -c "$core" "$program" >"$scratch/program.log" 2>&1 &
    program_pid=$!
    pids+=($program_pid)
    wait_for main_window || { echo "standalone-idle: the window did not open" >&2; exit 1; }
    wait_for splash_gone || { echo "standalone-idle: the splash did not go" >&2; exit 1; }
    wait_for connected Zarn:out_2 system:playback_2 || { echo "standalone-idle: no JACK connection" >&2; exit 1; }
    # The pointer where the server put it, the screen's centre, rests on a knob of the window and
    # opens its tooltip, a window of its own: off the window, as a player who left it.
    xdotool mousemove 0 0
    sleep 3 # start-up work settles

    LC_ALL=C pidstat -t -u -p "$program_pid" "$seconds" 1 | grep '^Average:' | grep -v '%CPU' >"$scratch/pidstat.txt"
    cpu=$(awk '$4 == "-" { print $9 }' "$scratch/pidstat.txt")
    echo "standalone_idle run $run seconds $seconds cpu_percent $cpu"
    awk -v run="$run" '$4 != "-" && $9 > 0 {
        name = substr($0, index($0, "|__") + 3); gsub(/ /, "_", name)
        printf "standalone_idle run %d thread %s %s cpu_percent %s\n", run, $4, name, $9 }' "$scratch/pidstat.txt"
    results+=("$cpu")
    if [[ "${JACK_FLOOR:-}" == 1 ]]; then
        kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
        taskset -c "$core" "$build/bench/jack_floor" >"$scratch/floor.log" 2>&1 &
        floor_pid=$!
        pids+=($floor_pid)
        wait_for connected jack_floor:out_2 system:playback_2 || { echo "standalone-idle: the floor client did not connect" >&2; exit 1; }
        sleep 3
        floor=$(LC_ALL=C pidstat -u -p "$floor_pid" "$seconds" 1 | awk '/^Average:/ && $0 !~ /%CPU/ { print $(NF-2) }')
        echo "standalone_idle run $run jack_floor_cpu_percent $floor"
    fi
    stop_started_programs
done

printf '%s\n' "${results[@]}" | sort -g | awk -v runs="$runs" -v seconds="$seconds" '
    { v[NR] = $1; sum += $1 }
    END {
        median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "standalone_idle runs %d seconds %d mean_cpu_percent %.2f median_cpu_percent %.2f goal_cpu_percent 2\n", runs, seconds, sum / NR, median
    }'
