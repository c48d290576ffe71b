#!/usr/bin/env bash
# Installs what the program needs and is missing, builds it, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh program
tools/build.sh program
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "There is no display to show the window on."
  echo "Run it on a virtual one instead (Debian package xvfb):  xvfb-run -s '-screen 0 1600x1000x24' build/Quillbrook"
  exit 1
fi
exec build/Quillbrook
