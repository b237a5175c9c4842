# Sourced by the scripts that start the standalone program on a dummy JACK server: its
# scratch folders, waiting on what it does, and stopping what the script started.
#
#   prepare_program_folders DIR
#
# makes DIR/config, DIR/data, DIR/home and DIR/runtime (mode 700) with settings that choose
# the JACK server's "system" output at 48 kHz, 256 samples, so the player's own settings,
# lock and home are never touched.
prepare_program_folders() {
    local dir=$1
    mkdir -p "$dir/config/Quellmark" "$dir/data" "$dir/home"
    mkdir -m 700 "$dir/runtime"
    cat >"$dir/config/Quellmark/Zarn.prop" <<'PROP'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="AudioSettings">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>
  </VALUE>
</PROPERTIES>
PROP
}

# The environment that points the program at those folders, for env $(program_folders_env DIR)
# (DIR without spaces: a mktemp folder).
program_folders_env() {
    local dir=$1
    echo "XDG_CONFIG_HOME=$dir/config XDG_DATA_DIRS=$dir/data XDG_RUNTIME_DIR=$dir/runtime HOME=$dir/home"
}

# Stops what the script started, the last started first (the program and a recorder leave
# the JACK server before it goes): the process ids in the array pids, which is emptied.
stop_started_programs() {
    local i
    for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    pids=()
}

# Polls a command every 20 ms until it succeeds, at most TRIES times: poll_until TRIES command...
poll_until() {
    local tries=$1 _
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    return 1
}

# Polls a command until it succeeds, for up to 15 s.
wait_for() { poll_until 750 "$@"; }
