# Sourced by tools/run-sanitizers.sh, tools/run-asan.sh and tools/run-fuzz.sh: what their
# instrumented trees share.
#
#   build-tsan/   gcc, ThreadSanitizer: the multi-threaded tests
#   build-asan/   clang, AddressSanitizer + UndefinedBehaviorSanitizer + libFuzzer's coverage:
#                 the editor widget tests and the fuzz targets, from one compile of the code
#
# Both run the Release tree's artwork generator (build/, configured as tools/run-tests.sh does
# when it is not there yet) instead of compiling JUCE's graphics once more for it. Their
# objects keep line tables only (-g1): what a report's stack trace needs, at a fraction of
# the full debug information's compile and link time.

# Compile jobs: one per core, but instrumented JUCE sources take well over a gigabyte each to
# compile, so fewer when memory is short. JOBS=<n> overrides.
sanitizer_jobs() {
    local jobs=${JOBS:-$(nproc)}
    local available_kb
    available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
    if [[ -z "${JOBS:-}" && "$available_kb" -gt 0 ]]; then
        local by_memory=$(( available_kb / (1536 * 1024) ))
        (( by_memory < jobs )) && jobs=$by_memory
    fi
    (( jobs < 1 )) && jobs=1
    echo "$jobs"
}

# Prints the path of the Release tree's resgen, building it first when needed.
release_resgen() {
    local root=$1
    if [[ ! -f "$root/build/build.ninja" ]]; then
        cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$root/build" --target resgen >/dev/null
    tr -d '\n' < "$root/build/resgen-location.txt"
}

# configure_sanitizer_tree <root> <build> <cc> <c++> <line-tables flag> <sanitizer flags> [cmake args]
configure_sanitizer_tree() {
    local root=$1 build=$2 cc=$3 cxx=$4 lines=$5 flags=$6
    shift 6
    local resgen
    resgen=$(release_resgen "$root")
    # The compilers by name, not by CC/CXX: a tree configured before with another compiler
    # would keep that one from its cache.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="$(command -v "$cc")" -DCMAKE_CXX_COMPILER="$(command -v "$cxx")" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $lines -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $lines -DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
        -DZARN_PREBUILT_RESGEN="$resgen" "$@" >/dev/null
}

configure_tsan_tree() {
    local root=$1
    configure_sanitizer_tree "$root" "$root/build-tsan" gcc g++ -g1 -fsanitize=thread
}

# Undefined behaviour aborts instead of printing and going on (so libFuzzer keeps the input);
# fuzz/sanitizer-ignorelist.txt names the few harmless places in JUCE the checks flag. Only
# the fuzz executables link libFuzzer's main (fuzz/CMakeLists.txt); the test programs take
# the sanitizer runtime's empty coverage hooks.
configure_asan_tree() {
    local root=$1
    # clang 14 with libFuzzer and the sanitizer runtimes, and the symbolizer for readable reports.
    "$root/tools/install-deps.sh" clang-14 libclang-rt-14-dev llvm-14
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    flags+=" -fsanitize-ignorelist=$root/fuzz/sanitizer-ignorelist.txt"
    configure_sanitizer_tree "$root" "$root/build-asan" clang-14 clang++-14 -gline-tables-only "$flags" -DZARN_FUZZ=ON
}
