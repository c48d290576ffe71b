#!/usr/bin/env bash
# Builds the whole test suite a second time, with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, into ./build-asan, together with the fuzz
# targets, and runs it all offscreen under CTest: the tests, and each fuzz
# target for a short session with a fixed seed. Any sanitizer report or
# broken fuzz property fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh sanitizers

cmake -S . -B build-asan \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld" \
  -DQUILLBROOK_BUILD_FUZZERS=ON \
  -DQUILLBROOK_BUILD_TESTS=ON -DQUILLBROOK_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
