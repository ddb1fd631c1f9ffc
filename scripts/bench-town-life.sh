#!/usr/bin/env bash
# What the town's life costs a frame: the scripted route ROUTE (default
# data/input/town-route.txt) on the sample disc, and the same route on the
# disc without the town's life (mkdisc --bare-town: of the scripts only the
# player's start, no townsfolk), one run of each in turn, REPS times
# (default 3), on the processors CPUS (default 0,1: two) with the release
# build. Prints each run's frames per second, the median of each, how much
# longer the living town's frame is than the bare one's (the target is at
# most 25 %), and the median runs' step stages (scripts, AI and navigation
# among them) and processor lines side by side.
#   scripts/bench-town-life.sh [REPS] [CPUS] [ROUTE] [BUILD_DIR]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-3}"
cpus="${2:-0,1}"
route="${3:-data/input/town-route.txt}"
build="${4:-build/release}"
scripts/deps.sh
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWFEN_TESTS=OFF >/dev/null
cmake --build "$build" --target marrowfen sample_disc sample_disc_bare >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The runs' settings and saves stay out of the player's own.
export XDG_DATA_HOME="$out/xdg"

. scripts/bench-runs.sh

for ((i = 1; i <= reps; ++i)); do
  for kind in town bare; do
    disc="$build/disc"
    [ "$kind" = bare ] && disc="$build/disc-bare"
    taskset -c "$cpus" "$build/marrowfen" --disc "$disc" --headless --input "$route" --benchmark-frames \
      >"$out/$kind.$i" 2>/dev/null || { echo "the $kind run $i failed" >&2; exit 1; }
  done
  echo "run $i: town $(fps_of "$out/town.$i") fps, bare town $(fps_of "$out/bare.$i") fps"
done

read -r town_run town_fps _ < <(median_run town)
read -r bare_run bare_fps _ < <(median_run bare)
echo
echo "median: town $town_fps fps, bare town $bare_fps fps"
awk -v t="$town_fps" -v b="$bare_fps" 'BEGIN {
  if (t > 0) printf "the town'\''s life adds %.1f%% to the frame (target: at most 25%%)\n", 100 * (b / t - 1) }'
for key in "frame time" "game step stages" "processors" "memory"; do
  a=$(grep "^$key:" "$out/town.$town_run" | sed "s/^$key: //")
  b=$(grep "^$key:" "$out/bare.$bare_run" | sed "s/^$key: //")
  printf '%-17s %s\n%-17s %s\n' "$key" "town: $a" "" "bare town: $b"
done
