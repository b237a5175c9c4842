#!/usr/bin/env bash
# Writes a PNG of the whole screen of the X server in DISPLAY (an Xvfb of tools/xvfb-run.sh).
#
#   tools/xvfb-screenshot.sh out.png
set -euo pipefail
xwd -root -silent -display "${DISPLAY:?no DISPLAY}" | xwdtopnm 2>/dev/null | pnmtopng > "$1"
