#!/usr/bin/env bash
# Builds the multi-threaded tests (engine, call queue, link model) with ThreadSanitizer in
# build-tsan/ and runs them. The first race report stops its test with a failure
# (halt_on_error), and any failure makes the script exit non-zero.
#
#   tools/run-sanitizers.sh              the default set below
#   tools/run-sanitizers.sh Test ...     these test binaries instead
#   JOBS=2 tools/run-sanitizers.sh       fewer compile jobs
#
# Each test runs once per voice code path (ZARN_TEST_VOICE_PATH: sse2, and avx2 where the
# processor has it; a path it lacks runs the baseline again).
#
# Needs what tools/install-deps.sh installs: GCC's ThreadSanitizer runtime (libtsan2)
# comes with g++. The tree's set-up is tools/sanitizer-trees.sh's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-tsan"

tests=("$@")
if [[ ${#tests[@]} -eq 0 ]]; then
    tests=(EngineThreadStressTest PresetRestartTest VoiceThreadingTest FunctionCallPostponerTest RealTimeSafetyTest LinkThreadTest)
fi

source "$root/tools/sanitizer-trees.sh"
source "$root/tools/phase-time.sh"
start=$SECONDS
configure_tsan_tree "$root"
cmake --build "$build" --parallel "$(sanitizer_jobs)" --target "${tests[@]}"
phase_took "tsan build" "$start"
start=$SECONDS

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

log=$(mktemp)
trap 'rm -f "$log"' EXIT

failed=()
for test in "${tests[@]}"; do
  for path in sse2 avx2; do
    echo "=== $test ($path path)"
    status=0
    ZARN_TEST_VOICE_PATH=$path "$build/tests/$test" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}

    # GCC 12's runtime cannot map its shadow memory under kernels with more address
    # randomisation than it knows; it runs without randomisation.
    if [[ $status -ne 0 ]] && grep -q "unexpected memory mapping" "$log" && command -v setarch >/dev/null; then
        echo "=== $test ($path path) again, without address randomisation"
        status=0
        ZARN_TEST_VOICE_PATH=$path setarch "$(uname -m)" -R "$build/tests/$test" || status=$?
    fi

    [[ $status -eq 0 ]] || failed+=("$test($path)")
  done
done

phase_took "tsan tests" "$start"
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "ThreadSanitizer run failed: ${failed[*]}" >&2
    exit 1
fi
echo "ThreadSanitizer run passed: ${tests[*]}"
