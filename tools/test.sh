#!/usr/bin/env bash
# Installs what is missing, builds the program, the tests and the benchmarks,
# and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh tests
tools/build.sh all
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
