#!/usr/bin/env bash
# Stores new pictures for the picture regression tests (tests/app/
# WorldPictureTest.cpp, which holds the table of runs and pictures): builds
# the game, the sample disc and the app tests in a release tree and runs the
# picture tests (and the ped's, tests/game/streamdisc/PedPictureTest.cpp)
# with MARROWFEN_UPDATE_PICTURES=1, so that every picture they
# draw is copied over its tests/data/pictures/<name>.png. Run it on purpose,
# when the drawing of the world is meant to change (or the disc's content
# did), and look at the new pictures before committing them.
#   scripts/update-pictures.sh [BUILD_DIR]   (default: build/pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/pictures}"
scripts/deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWFEN_TESTS=ON -DMARROWFEN_BENCH=OFF >/dev/null
cmake --build "$build" --target marrowfen test_app test_game_streamdisc
mkdir -p tests/data/pictures
MARROWFEN_UPDATE_PICTURES=1 "$build/tests/test_app" --gtest_filter='WorldPicture.*:FlyThrough*Picture.*:TownRoutePicture.*'
MARROWFEN_UPDATE_PICTURES=1 "$build/tests/test_game_streamdisc" --gtest_filter='PedPicture.*:PlayerFollowCamera.TheTurnedView*:TownCrowd.TheTownsfolkInView*'
