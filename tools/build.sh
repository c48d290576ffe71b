#!/usr/bin/env bash
# Configures and builds into ./build.
#
#   build.sh [program|all]
#
# program (the default): the program alone; all: with the test suite and the
# benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-program}" in
  program) extras=OFF ;;
  all) extras=ON ;;
  *)
    echo "usage: $0 [program|all]" >&2
    exit 2
    ;;
esac
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLBROOK_BUILD_TESTS=$extras -DQUILLBROOK_BUILD_BENCH=$extras
cmake --build build -j"$(nproc)"
