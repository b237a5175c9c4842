# Shell functions for scripts that run Zarn in a host under openbox (Ardour 7; the first two
# also serve jalv) on the X server in DISPLAY. Source it after tools/xvfb-window.sh.
#
#   begin_host_run      a scratch folder (scratch) with HOME and the XDG folders in it; at the
#                       script's exit the processes in the array pids stop, last first, and the
#                       folder goes. fail <message> prints the message and the end of each log
#                       in the folder, and exits 1
#   start_window_manager_and_jack <scratch>
#                       openbox, and a JACK server of its own (dummy driver, 48 kHz, 256
#                       samples) in JACK_DEFAULT_SERVER; logs in <scratch>
#   make_ardour_session <vst3|lv2> <bundle> <folder> [<osc port>]
#                       a session "zarn" in <folder> with the plug-in on a MIDI track "Synth",
#                       its window to open with the session, Ardour's OSC surface on the port
#                       when one is given
#   start_ardour_with_editor <vst3|lv2> <folder>
#                       Ardour on that session; sets WINDOW etc. (find_window) to the plug-in's
#                       window and ARDOUR_PID

begin_host_run() {
    scratch=$(mktemp -d)
    pids=()
    trap _end_host_run EXIT
    export HOME="$scratch/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DATA_DIRS="/usr/local/share:/usr/share"
    mkdir -p "$HOME"
}
_end_host_run() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
        stop "${pids[$i]}"
    done
    rm -rf "$scratch"
}

fail() {
    echo "$1" >&2
    local log
    for log in "$scratch"/*.log; do
        if [[ -s "$log" ]]; then
            echo "--- $(basename "$log"):" >&2
            tail -n 20 "$log" >&2
        fi
    done
    exit 1
}

start_window_manager_and_jack() {
    local scratch=$1
    _has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    openbox >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    until_true _has_window_manager || return 1

    # JACK runs a few servers at a time on a machine: a busy one is waited for.
    export JACK_DEFAULT_SERVER="zarn-ardour-$$" JACK_NO_START_SERVER=1
    _start_jack_once() {
        jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
        local pid=$!
        if jack_wait -w -t 10 -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1; then
            pids+=("$pid")
            return 0
        fi
        stop "$pid"
        sleep 2
        return 1
    }
    until_true _start_jack_once
}

make_ardour_session() {
    local format=$1 bundle=$2 session=$3 port=${4:-} name route processor oscOption=""
    [[ -z "$port" ]] || oscOption="<Option name=\"osc-port\" value=\"$port\"/>"
    mkdir -p "$XDG_CONFIG_HOME/ardour7"
    : >"$XDG_CONFIG_HOME/ardour7/.a7" # the first-run wizard has run
    cat >"$XDG_CONFIG_HOME/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    $oscOption
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="48000" buffer-size="256" n-periods="2" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
    if [[ $format == vst3 ]]; then
        mkdir -p "$HOME/.vst3"
        ln -sfn "$bundle" "$HOME/.vst3/Zarn.vst3"
        # ardour7-lua finds VST3 plug-ins only in the cache the scanner writes.
        LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q "$HOME/.vst3/Zarn.vst3" >/dev/null 2>&1 || return 1
        name="Quellmark Zarn"
    else
        LV2_PATH=$(dirname "$bundle")
        export LV2_PATH
        name=$(grep -B1 'a lv2:Plugin' "$bundle/manifest.ttl" | head -n 1 | tr -d '<> \t')
    fi
    cat >"$session.lua" <<'EOF'
local path, name, format = arg[1], arg[2], arg[3]
AudioEngine:set_backend ("JACK", "", "")
local session = create_session (path, "zarn", 48000)
assert (session, "no session")
local info = ARDOUR.LuaAPI.new_plugin_info (name, format == "vst3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2)
assert (not info:isnil (), "no plug-in " .. name)
session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                        true, info, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
session:save_state ("", false, false, false, false, false)
close_session ()
EOF
    ardour7-lua "$session.lua" "$session" "$name" "$format" >"$session.lua.log" 2>&1 || return 1
    route=$(grep -o '<Route [^>]*name="Synth"[^>]*>' "$session/zarn.ardour" | grep -o ' id="[0-9]*"' | grep -o '[0-9]*')
    processor=$(grep -o '<Processor id="[0-9]*" name="Quellmark Zarn"' "$session/zarn.ardour" | grep -o '[0-9]*')
    [[ -n "$route" && -n "$processor" ]] || return 1
    [[ -z "$port" ]] || sed -i 's|<Protocol name="Open Sound Control (OSC)" active="0"|<Protocol name="Open Sound Control (OSC)" active="1"|' "$session/zarn.ardour"
    sed -i "s|</Session>|  <Extra><UI><Window name=\"P-$route-$processor\" visible=\"1\" x-off=\"0\" y-off=\"0\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/></UI></Extra>\n</Session>|" \
        "$session/zarn.ardour"
    # The mixer at a known size, without its side list: the plug-in sits at the strip's top.
    cat >"$session/instant.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<instant>
  <Main x="100" y="140" w="1348" h="713" current-tab="mixer"/>
  <Mixer show-mixer-list="0"/>
</instant>
EOF
}

start_ardour_with_editor() {
    local format=$1 session=$2
    ardour -n -a "$session/zarn.ardour" >"$session.ardour.log" 2>&1 &
    ARDOUR_PID=$!
    pids+=("$ARDOUR_PID")
    find_window "^Synth: Quellmark Zarn .*\\[${format^^}\\]\$"
}

