#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build and test Zarn, only those missing.
# Quick and silent when everything is there already. Further package names given as
# arguments are installed along with them (tools/run-fuzz.sh adds clang's).
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    lld # links the test programs in a fraction of GNU ld's time
    juce-modules-source
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libxcb1-dev # the X connections of the editor's own (gui/x11)
    libxtst-dev # the plug-in host test clicks into a hosted editor
    zlib1g-dev libpng-dev libjpeg-dev
    libgtest-dev libfftw3-dev
    xvfb xauth x11-apps netpbm xdotool
    openbox # a window manager: the standalone program's window under one
    jackd2 # a dummy JACK server: the standalone program's tests and the LV2 host's
    jalv # the LV2 editor's test in a real LV2 host
    desktop-file-utils # checks the installed desktop entry
    fonts-dejavu-core
    liblilv-dev synthv1-lv2 # bench/lv2_bench: an offline LV2 host and the peer it measures against
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installing: ${missing[*]}"

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi

"${sudo[@]}" apt-get update
# jackd2 asks whether to allow realtime priority; the tests run its server without it.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo[@]}" debconf-set-selections
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
