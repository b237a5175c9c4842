#!/usr/bin/env bash
# Installs what is missing, builds build/ (Release) and starts the standalone program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

"$root/tools/install-deps.sh"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Zarn_Standalone
exec "$root/build/Zarn_artefacts/Release/Standalone/Zarn" "$@"
