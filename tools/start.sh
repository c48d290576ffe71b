#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillbrook.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "There is no display to show the window on."
  echo "Run it on a virtual one instead:  xvfb-run -s '-screen 0 1600x1000x24' build/Quillbrook"
  exit 1
fi
exec build/Quillbrook
