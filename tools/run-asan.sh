#!/usr/bin/env bash
# Builds the editor widget tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs them: a use of freed memory (a self-deleting widget touching itself),
# a leak or undefined behaviour stops its test with a failure, and any failure makes the
# script exit non-zero.
#
#   tools/run-asan.sh              the default set below
#   tools/run-asan.sh Test ...     these test binaries instead
#   JOBS=2 tools/run-asan.sh       fewer compile jobs
#
# Needs what tools/install-deps.sh installs: GCC's sanitizer runtimes come with g++.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-asan"

tests=("$@")
if [[ ${#tests[@]} -eq 0 ]]; then
    tests=(TextWidgetsTest ImageWidgetsTest KeyboardTest LevelMeterDisplayTest LookAndFeelTest
           PresetTreeComponentTest PresetDropRuleTest MessageBoxTest AboutBoxTest PreferencesDialogTest
           LinkableKnobTest LinkClipboardTest LinkEditorTest MainControlPanelTest StandaloneCoreTest)
fi

# One job per core, but instrumented JUCE sources take well over a gigabyte each to
# compile, so fewer when memory is short.
jobs=${JOBS:-$(nproc)}
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
if [[ -z "${JOBS:-}" && "$available_kb" -gt 0 ]]; then
    by_memory=$(( available_kb / (1536 * 1024) ))
    (( by_memory < jobs )) && jobs=$by_memory
fi
(( jobs < 1 )) && jobs=1

# JUCE's MemoryBlock hands memcpy and memcmp null pointers with a size of 0 whenever a block
# is empty (copying, comparing); that check is left out, all other undefined behaviour stops.
flags="-fsanitize=address,undefined -fno-sanitize=nonnull-attribute -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null

# The build runs the instrumented artwork generator; what it leaves allocated at exit is
# not the tests' business.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" --parallel "$jobs" --target "${tests[@]}"

export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"

failed=()
for test in "${tests[@]}"; do
    echo "=== $test"
    "$build/tests/$test" || failed+=("$test")
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "AddressSanitizer run failed: ${failed[*]}" >&2
    exit 1
fi
echo "AddressSanitizer run passed: ${tests[*]}"
