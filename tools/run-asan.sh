#!/usr/bin/env bash
# Builds the editor widget tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang)
# in build-asan/, the tree the fuzz targets share, and runs them: a use of freed memory (a
# self-deleting widget touching itself), a leak or undefined behaviour stops its test with a
# failure, and any failure makes the script exit non-zero.
#
#   tools/run-asan.sh              the default set below
#   tools/run-asan.sh Test ...     these test binaries instead
#   JOBS=2 tools/run-asan.sh       fewer compile jobs
#
# The tree's set-up (and the clang packages it installs) is tools/sanitizer-trees.sh's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-asan"

tests=("$@")
if [[ ${#tests[@]} -eq 0 ]]; then
    tests=(TextWidgetsTest ImageWidgetsTest KeyboardTest LevelMeterDisplayTest LookAndFeelTest
           PresetTreeComponentTest PresetDropRuleTest MessageBoxTest AboutBoxTest PreferencesDialogTest
           LinkableKnobTest LinkClipboardTest LinkEditorTest LinkXmlTest MainControlPanelTest StandaloneCoreTest
           PresetFileSafetyTest SettingsSharingTest ItemNamesTest AudioEngineStateTest XmlTextCheckTest
           DisplayRefreshPollTest HoverTooltipsTest StateBlobTest ValueTreeDataCheckTest WrapperStateChecksTest
           ServerBackedDeviceTypeTest)
fi

source "$root/tools/sanitizer-trees.sh"
source "$root/tools/phase-time.sh"
start=$SECONDS
configure_asan_tree "$root"
cmake --build "$build" --parallel "$(sanitizer_jobs)" --target "${tests[@]}"
phase_took "asan build" "$start"
start=$SECONDS

export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
if [[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# The programs run side by side, one per core (each keeps to one thread for the most part);
# each one's output is shown once all have ended.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_one() {
    local status=0
    "$build/tests/$1" >"$logs/$1.log" 2>&1 || status=$?
    echo "$status" >"$logs/$1.status"
}
for test in "${tests[@]}"; do
    while (( $(jobs -rp | wc -l) >= $(nproc) )); do
        wait -n || true
    done
    run_one "$test" &
done
wait

failed=()
for test in "${tests[@]}"; do
    echo "=== $test"
    cat "$logs/$test.log"
    [[ $(cat "$logs/$test.status") -eq 0 ]] || failed+=("$test")
done

phase_took "asan tests" "$start"
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "AddressSanitizer run failed: ${failed[*]}" >&2
    exit 1
fi
echo "AddressSanitizer run passed: ${tests[*]}"
