# Sourced by the build and test scripts: how long each phase took.
#
#   start=$SECONDS; ...; phase_took "<phase>" "$start"
#
# prints "== <phase> <n> s" and, when ZARN_PHASE_LOG names a file (.ci/run sets it),
# appends the phase's line to it for the run's summary.
phase_took() {
    local line
    line=$(printf '%-18s %5d s' "$1" $(( SECONDS - $2 )))
    echo "== $line"
    if [[ -n "${ZARN_PHASE_LOG:-}" ]]; then
        echo "$line" >>"$ZARN_PHASE_LOG"
    fi
}
