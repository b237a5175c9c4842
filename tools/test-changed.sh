#!/usr/bin/env bash
# The developer's loop: builds build/ (Release) and runs only the tests whose programs changed
# since the last run of this script that passed; the first run, all of them. A test's programs
# are the executable files and the folders on its command line: the test program, a script,
# a plug-in bundle.
#
#   tools/test-changed.sh                build, then the changed programs' tests
#   tools/test-changed.sh -R Preset      further ctest arguments narrow the run down
#
# Needs what tools/run-tests.sh installs, and python3.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
stamp="$build/.tests-passed"

if ! command -v python3 >/dev/null; then
    echo "tools/test-changed.sh needs python3 (apt-get install python3)" >&2
    exit 2
fi

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build"
# What this build made is tested now; what a later build makes is newer than this.
touch "$stamp.next"

selection=$(mktemp)
trap 'rm -f "$selection"' EXIT
ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, os, sys

stamp = sys.argv[1]
since = os.path.getmtime(stamp) if os.path.exists(stamp) else None

def changed(path):
    if os.path.isfile(path):  # a program or script, not a picture the test writes
        return os.access(path, os.X_OK) and os.path.getmtime(path) > since
    for folder, _, files in os.walk(path):
        if any(os.path.getmtime(os.path.join(folder, name)) > since for name in files):
            return True
    return False

chosen = [str(number) for number, test in enumerate(json.load(sys.stdin)["tests"], start=1)
          if since is None or any(os.path.isabs(a) and os.path.exists(a) and changed(a)
                                  for a in test.get("command", []))]
# ctest -I: no range (0,0,0), then the test numbers one by one, ended by a new line.
if chosen:
    print(",".join(["0,0,0"] + chosen))
' "$stamp" >"$selection"

if [[ ! -s "$selection" ]]; then
    echo "No test program changed since the last passing run."
    mv "$stamp.next" "$stamp"
    exit 0
fi
ctest --test-dir "$build" -I "$selection" -j"$(nproc)" --output-on-failure "$@"
mv "$stamp.next" "$stamp"
