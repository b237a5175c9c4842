#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-asan/ (clang, with the address and
# undefined-behaviour sanitizers over all shared code; the tree tools/run-asan.sh uses too),
# writes the seed corpus and runs each target for a bounded time. Exits non-zero when any
# target reports a crash, a hang, a leak, undefined behaviour or a non-finite output sample.
#
#   FUZZ_SECONDS   run time per target in seconds (default 60)
#   FUZZ_TARGETS   targets to run (default "state midi layout")
#   FUZZ_JOBS      targets run side by side (default: one per core)
#   further arguments go to every libFuzzer run, e.g. -jobs=4 or -seed=1
#
# build-asan/fuzz-corpus/<target>/    the corpus, grown and kept from run to run
# build-asan/fuzz-findings/<target>/  inputs that failed; replay one with
#                                     build-asan/fuzz/zarn_fuzz_<target> <file>
# build-asan/fuzz-logs/<target>.log   libFuzzer's output
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-state midi layout}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -eq 0 ]]; then
    echo "FUZZ_SECONDS must be a positive whole number of seconds" >&2
    exit 2
fi

# The tree the editor widget tests share (tools/sanitizer-trees.sh): everything instrumented
# for coverage and the sanitizers; only the fuzz executables link libFuzzer's main.
source "$root/tools/sanitizer-trees.sh"
source "$root/tools/phase-time.sh"
start=$SECONDS
build=build-asan
configure_asan_tree "$root"
cmake --build "$build" --parallel "$(sanitizer_jobs)" --target zarn_fuzz
phase_took "fuzz build" "$start"
start=$SECONDS

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
"$build/fuzz/zarn_fuzz_seeds" "$seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
if [[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

for target in $targets; do
    if [[ ! -x "$build/fuzz/zarn_fuzz_$target" ]]; then
        echo "no fuzz target '$target' (known: state midi layout)" >&2
        exit 2
    fi
done

# fuzz_target <target> [libFuzzer arguments]: one run, its output in its log, its exit status
# next to the log.
fuzz_target() {
    local target=$1
    shift
    local corpus="$build/fuzz-corpus/$target" findings="$build/fuzz-findings/$target"
    local log="$build/fuzz-logs/$target.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"

    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$findings/")
    if [[ -f "$seeds/$target.dict" ]]; then
        options+=(-dict="$seeds/$target.dict")
    fi
    if [[ "$target" == state ]]; then
        # Room for the nested seeds and for nesting far beyond what the readers take.
        options+=(-max_len=65536)
    fi

    echo "== zarn_fuzz_$target for ${seconds}s (log: $log)"
    local status=0
    "$build/fuzz/zarn_fuzz_$target" "${options[@]}" "$@" "$corpus" "$seeds/$target" >"$log" 2>&1 || status=$?
    echo "$status" >"$log.status"
}

# Each run is one thread for its whole time: the runs go side by side, one per core (FUZZ_JOBS
# overrides), so each still has a core of its own for all its seconds.
parallel=${FUZZ_JOBS:-$(nproc)}
for target in $targets; do
    while (( $(jobs -rp | wc -l) >= parallel )); do
        wait -n || true
    done
    fuzz_target "$target" "$@" &
done
wait

failed=0
summary=()
for target in $targets; do
    findings="$build/fuzz-findings/$target"
    log="$build/fuzz-logs/$target.log"
    status=$(cat "$log.status")
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    verdict=ok
    if [[ $status -ne 0 ]] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|zarn-fuzz: non-finite' "$log"; then
        verdict="FAILED (exit $status; inputs in $findings/)"
        failed=1
        grep -E 'ERROR:|SUMMARY:|runtime error:|zarn-fuzz:|Test unit written' "$log" | head -n 20 >&2 || true
    fi
    summary+=("$(printf '%-18s executions %-10s %s' "zarn_fuzz_$target" "${executions:-?}" "$verdict")")
done

phase_took "fuzz runs" "$start"
echo
printf '%s\n' "${summary[@]}"
exit $failed
