#!/usr/bin/env bash
# Stores a new picture for the picture regression test (tests/app/
# WorldPictureTest.cpp): builds the game and the sample disc in a release
# tree, runs the sample level headless for the test's number of frames and
# copies the screenshot over tests/data/pictures/sample-level.png. Run it
# on purpose, when the drawing of the world is meant to change, and look at
# the new picture before committing it.
#   scripts/update-pictures.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
frames=60  # as in tests/app/WorldPictureTest.cpp
scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWFEN_TESTS=OFF >/dev/null
cmake --build "$build" --target marrowfen
mkdir -p tests/data/pictures
shot="$(mktemp --suffix=.png)"
trap 'rm -f "$shot"' EXIT
"$build/marrowfen" --disc "$build/disc" --benchmark-frames "$frames" --screenshot "$shot" >/dev/null
install -m 644 "$shot" tests/data/pictures/sample-level.png
echo "stored tests/data/pictures/sample-level.png"
