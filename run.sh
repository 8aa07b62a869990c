#!/usr/bin/env bash
# Builds Skimbell and starts it on the current X display.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh build
bash tools/build.sh
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display (DISPLAY is not set). To try the bar under Xvfb:" >&2
  echo "  Xvfb :7 -screen 0 1024x768x24 & DISPLAY=:7 ./build/bin/SKIMBELL.EXE" >&2
  exit 1
fi
exec ./build/bin/SKIMBELL.EXE
