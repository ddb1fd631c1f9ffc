#!/usr/bin/env bash
# Sets up, builds a release build with the sample disc and runs the game,
# which opens on the title menu: Enter (or A) on "Story" starts the town,
# Escape pauses it.
# Extra arguments go to the game (for example: --frames 300 --screenshot shot.png,
# --benchmark-frames 600 for a headless frame-rate run, --flythrough for the
# fly-through along the point list "TownTour", or --flythrough
# --benchmark-frames for the frame-rate run over the whole fly-through).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWFEN_TESTS=OFF >/dev/null
cmake --build build/release
exec build/release/marrowfen --disc build/release/disc "$@"
