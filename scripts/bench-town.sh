#!/usr/bin/env bash
# The town's frame-rate runs side by side: the scripted route
# (data/input/town-route.txt) and the fly-through of the same streets, each
# run REPS times (default 3) on the processors CPUS (default 0,1: two) with
# the release build play.sh makes. Prints each run's frames per second, the
# best and the median of each, and the report of each one's median run in
# two columns (the game step's stages, render lists, passes, rasterizer,
# processors, peak memory). The machine's other work shows in the
# "processors" line: ready threads that waited for a processor.
#   scripts/bench-town.sh [REPS] [CPUS] [BUILD_DIR]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
reps="${1:-3}"
cpus="${2:-0,1}"
build="${3:-build/release}"
scripts/deps.sh
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWFEN_TESTS=OFF >/dev/null
cmake --build "$build" --target marrowfen sample_disc >/dev/null
game=("$build/marrowfen" --disc "$build/disc" --headless)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

. scripts/bench-runs.sh

for ((i = 1; i <= reps; ++i)); do
  taskset -c "$cpus" "${game[@]}" --input data/input/town-route.txt --benchmark-frames \
    >"$out/route.$i" 2>/dev/null || { echo "the route's run $i failed" >&2; exit 1; }
  taskset -c "$cpus" "${game[@]}" --flythrough --benchmark-frames >"$out/fly.$i" 2>/dev/null ||
    { echo "the fly-through's run $i failed" >&2; exit 1; }
  echo "run $i: route $(fps_of "$out/route.$i") fps, fly-through $(fps_of "$out/fly.$i") fps"
done

read -r route_run route_median route_best < <(median_run route)
read -r fly_run fly_median fly_best < <(median_run fly)
echo
printf '%-17s %-60s %s\n' "" "route" "fly-through"
printf '%-17s %-60s %s\n' "fps best" "$route_best" "$fly_best"
printf '%-17s %-60s %s\n' "fps median" "$route_median" "$fly_median"
for key in "frame time" "game step stages" "rasterizer" "processors" "memory"; do
  a=$(grep "^$key:" "$out/route.$route_run" | sed "s/^$key: //")
  b=$(grep "^$key:" "$out/fly.$fly_run" | sed "s/^$key: //")
  printf '%-17s %s\n%-17s %s\n' "$key" "route: $a" "" "fly-through: $b"
done
