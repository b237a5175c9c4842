#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ (Release) and runs all tests.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source "$root/tools/phase-time.sh"

start=$SECONDS
"$root/tools/install-deps.sh"
phase_took install "$start"

start=$SECONDS
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
phase_took build "$start"

start=$SECONDS
ctest --test-dir build --output-on-failure -j"$(nproc)"
phase_took tests "$start"
