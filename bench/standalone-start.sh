#!/usr/bin/env bash
# The standalone program's time from its start until its main window shows, with many user
# presets and a large favourites file: on a private X server (Xvfb) and a dummy JACK server
# of its own, with settings folders that build/bench/favorites_bench --write-settings fills
# (N presets in three folders, M favourites). One line per run, then the medians of a case:
#
#   standalone_start run <i> presets <n> favorites <m> seconds <s> cpu_seconds <c>
#   standalone_start runs <r> presets <n> favorites <m> median_seconds <s> median_cpu_seconds <c>
#
# cpu_seconds is the CPU time the program had spent when its window showed: on a loaded
# machine the wall-clock figure grows with the load, this one much less.
#
#   bench/standalone-start.sh [RUNS [PROGRAM]] [-- N:M ...]
#                    default 3 runs of build/'s program; cases 3000:0 3000:19500 18000:19500
#
# The window is looked for every 20 ms. The machine may be shared: expect noise.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/program-folders.sh"
build="$root/build"

if [[ "${ZARN_START_INSIDE_XVFB:-}" != 1 ]]; then
    ZARN_START_INSIDE_XVFB=1 exec "$root/tools/xvfb-run.sh" "$build/tools/xvfb/zarn-intern-atoms" "$0" "$@"
fi

runs=3
program=$build/Zarn_artefacts/Release/Standalone/Zarn
[[ $# -gt 0 && "$1" != "--" ]] && { runs=$1; shift; }
[[ $# -gt 0 && "$1" != "--" ]] && { program=$1; shift; }
[[ $# -gt 0 && "$1" == "--" ]] && shift
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(3000:0 3000:19500 18000:19500)

scratch=$(mktemp -d)
pids=()
trap 'stop_started_programs; rm -rf "$scratch"' EXIT

fail() { echo "standalone-start: $1" >&2; exit 1; }

main_window() { [[ -n "$(xdotool search --onlyvisible --name '^Zarn$' 2>/dev/null | head -n 1)" ]]; }
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for spec in "${cases[@]}"; do
    presets=${spec%%:*}
    favorites=${spec#*:}
    times=()
    for run in $(seq 1 "$runs"); do
        export JACK_DEFAULT_SERVER="zarn-start-$$-$run"
        jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
        pids+=($!)
        poll_until 750 jack_lsp system:playback_2 || fail "the JACK server did not start"

        home="$scratch/run"
        rm -rf "$home"
        prepare_program_folders "$home"
        "$build/bench/favorites_bench" --write-settings "$home/config" "$presets" "$favorites"

        started=$(date +%s.%N)
        env $(program_folders_env "$home") "$program" >"$scratch/program.log" 2>&1 &
        program_pid=$!
        pids+=($program_pid)
        # Up to 300 s: before the matching was linear, 18,000 presets took minutes.
        poll_until 15000 main_window || fail "the window did not open"
        seconds=$(echo "$(date +%s.%N) - $started" | bc -l)
        # utime and stime, the 14th and 15th fields (the name, the 2nd, holds no blank).
        cpu=$(awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / tick }' "/proc/$program_pid/stat")
        printf 'standalone_start run %d presets %d favorites %d seconds %.2f cpu_seconds %s\n' \
            "$run" "$presets" "$favorites" "$seconds" "$cpu"
        times+=("$seconds $cpu")
        stop_started_programs
    done
    printf 'standalone_start runs %d presets %d favorites %d median_seconds %s median_cpu_seconds %s\n' "$runs" "$presets" \
        "$favorites" "$(printf '%s\n' "${times[@]}" | cut -d' ' -f1 | median)" "$(printf '%s\n' "${times[@]}" | cut -d' ' -f2 | median)"
done
