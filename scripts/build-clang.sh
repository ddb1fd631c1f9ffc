#!/usr/bin/env bash
# Configures and builds the whole tree with Clang 14 in build/clang: tests
# and benchmarks on, warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer as in ./test.sh (Clang's undefined-behaviour
# checks include float-to-integer overflow, which GCC's leave out).
# Arguments go to CMake, e.g. -DCMAKE_BUILD_TYPE=Release
# -DMARROWFEN_SANITIZE=OFF for an optimised build. Run the tests afterwards:
#   ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
#   ctest --test-dir build/clang --output-on-failure -j"$(nproc)"
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler and its sanitizer run-times, beside what every build needs.
scripts/deps.sh clang-14 libclang-rt-14-dev
CC=clang-14 CXX=clang++-14 cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARROWFEN_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" "$@" >/dev/null
cmake --build build/clang -j "$(nproc)"
