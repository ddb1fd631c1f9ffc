#!/usr/bin/env bash
# Plays the game on damaged copies of a disc: for each file the game opens on
# the scripted route and the fly-through, each way a disc author or a bad
# copy can damage it, one headless run on a copy of the disc with that one
# file damaged. A case passes when the run ends by itself (no crash, hang or
# sanitizer report), its exit status is one the README documents (0, or 2
# for a start-up error whose message names the file) and, for the files
# without which the level cannot be set up, the damages that leave nothing
# to read stop the start-up (status 2). Each case also says whether the
# output names the file: the cases that run to the end without naming it are
# listed at the end (a text table cut at a line end, for one, has no fault
# to tell).
#
#   scripts/damaged-disc.sh [options]
#     --game FILE      the game (default: build/asan/marrowfen)
#     --disc DIR       the disc to damage (default: the game's folder's disc)
#     --files "A B"    disc paths to damage (default: every file of the list below)
#     --damages "x y"  damages (default: all; see DAMAGES)
#     --cases "F:d,d F:d"  instead of --files and --damages: each file with its damages
#     --frames N       frames of each route run (default 600)
#     --jobs N         runs side by side (default 4)
#     --timeout S      seconds before a run counts as hung (default 180)
#     --logs DIR       keep every run's output there (default: failures only,
#                      printed)
#     --require-named  a case whose output does not name its file fails too
#
# The full matrix (61 files x 13 damages) takes about an hour in the
# sanitizer build on 4 processors; the tests run a few cases of it
# (tests/CMakeLists.txt, "damaged_disc_").
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# The files the game opens on the route and the fly-through (found with
# strace -e trace=openat over both runs). Cuts/Cuts.img is opened only when
# the fly-through's walk-in plays its cutscene.
FILES="ANIM/C_Player.AGR ANIM/MAINPED.HXD ANIM/MOT_CTRL.HXD ANIM/MotCtrl.AGR Act/Act.DIR Act/Act.IMG
Audio/Wii/Marrowfen.txt Coll/ColAreas.cfg Coll/collision.pak Config/Dat/Attitude.dat Config/Dat/CARCOLS.DAT
Config/Dat/Cloths.dat Config/Dat/Hardness.dat Config/Dat/OBJECT.DAT Config/Dat/PED.DAT Config/Dat/PEDSTATS.DAT
Config/Dat/PedCover.dat Config/Dat/PedPop.dat Config/Dat/SURFACE.DAT Config/Dat/SURFDATA.DAT
Config/Dat/accssory.dat Config/Dat/clthopin.dat Config/Dat/colctbls.dat Config/Dat/colours.dat
Config/Dat/default.dat Config/Dat/liquids.dat Config/Dat/surftbl.DAT Config/Dat2/Unlock.dat
Config/Extra/ColStore.bin Config/Extra/IplStore.bin Config/GRIDS.dat Config/Ide/default.DIR
Config/Ide/default.IMG Config/Ide/world.DIR Config/Ide/world.IMG Config/MeshLink.dat Config/Text/BRITISH.dir
Config/Text/BRITISH.img Config/fonts.bin Config/hdt/font.HDT Config/world.dat Cuts/Cuts.dir Cuts/Cuts.img
Dat/Trigger.DIR Dat/Trigger.IMG MODELS/MOT_CTRL.DFF MODELS/MOT_CTRL.MXD MOVIES/STING.BIK Scripts/Scripts.DIR
Scripts/Scripts.IMG Stream/World.dir Stream/world.img TXD/FONTS.TXD TXD/liNA.TXD TXD/ls/loadscam.txd
data/excluder.dat models/accssory/MXDs.MGR models/objects/MXDs.MGR models/peds/MXDs.MGR
models/vehicles/MXDs.MGR models/wprops/MXDs.MGR"
FLY_FILES="Cuts/Cuts.img"

# Without these the level cannot be set up: a damage that leaves nothing to
# read stops the start-up (README, exit status).
STARTUP_FILES="Stream/World.dir Stream/world.img Scripts/Scripts.DIR Scripts/Scripts.IMG Config/world.dat
Config/Dat/default.dat Config/Ide/default.DIR Config/Ide/default.IMG Config/Ide/world.DIR Config/Ide/world.IMG"
UNUSABLE="missing empty folder pipe unreadable link-off link-loop"

DAMAGES="missing empty cut-half cut-head unreadable folder pipe link-off link-loop random zeros scrambled-head tail"

game="$here/build/asan/marrowfen"
disc=""
files=""
damages=""
cases=""
frames=600
jobs=4
timeout_s=180
logs=""
require_named=0
one=""

while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --disc) disc=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --damages) damages=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    --logs) logs=$2; shift 2 ;;
    --require-named) require_named=1; shift ;;
    --one) one=$2; shift 2 ;;  # internal: FILE:DAMAGE, run by the workers
    -h|--help) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "damaged-disc.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
game=$(realpath -- "$game")
[ -n "$disc" ] || disc="$(dirname "$game")/disc"
disc=$(realpath -- "$disc")
[ -x "$game" ] || { echo "damaged-disc.sh: no game at $game" >&2; exit 2; }
[ -d "$disc" ] || { echo "damaged-disc.sh: no disc at $disc" >&2; exit 2; }

in_list() {  # word list
  local w
  for w in $2; do [ "$w" = "$1" ] && return 0; done
  return 1
}

# Damages the file at $1 (a path in a disc copy) in the way $2 names. The
# copy's file is always made anew, so no damage reaches the source disc.
damage() {
  local path=$1 how=$2 size
  size=$(stat -c %s -- "$path")
  case "$how" in
    missing) rm -f -- "$path" ;;
    empty) : >"$path" ;;
    cut-half) truncate -s $((size / 2)) -- "$path" ;;
    cut-head) truncate -s $((size < 3 ? 0 : 3)) -- "$path" ;;   # inside the first word
    unreadable) chmod 000 -- "$path" ;;
    folder) rm -f -- "$path" && mkdir -- "$path" ;;
    pipe) rm -f -- "$path" && mkfifo -- "$path" ;;
    link-off) mv -- "$path" "$work/outside" && ln -s -- "$work/outside" "$path" ;;
    link-loop) rm -f -- "$path" && ln -s -- "$(basename -- "$path")" "$path" ;;
    random) head -c "$size" /dev/urandom >"$path" ;;
    zeros) head -c "$size" /dev/zero >"$path" ;;
    scrambled-head)
      # The first 64 bytes replaced: headers, counts and first lines.
      head -c $((size < 64 ? size : 64)) /dev/urandom | dd of="$path" conv=notrunc status=none ;;
    tail) head -c 65536 /dev/urandom >>"$path" ;;
    *) echo "unknown damage '$how'" >&2; return 1 ;;
  esac
}

# One case: prints "RESULT<TAB>file<TAB>damage<TAB>status<TAB>named|silent<TAB>why".
run_one() {
  local file=${1%%:*} how=${1#*:}
  work=$(mktemp -d)
  chmod 755 "$work"
  local copy="$work/disc"
  cp -r -- "$disc" "$copy"
  chmod -R a+rX "$copy"
  if [ ! -e "$copy/$file" ]; then
    printf 'RESULT\t%s\t%s\t-\t-\tFAIL: not on the disc\n' "$file" "$how"
    rm -rf "$work"
    return
  fi
  damage "$copy/$file" "$how"
  local args=(--disc "$copy" --headless)
  if in_list "$file" "$FLY_FILES"; then
    args+=(--flythrough --flythrough-frames 30)
  else
    args+=(--input "$here/data/input/town-route.txt" --frames "$frames")
  fi
  # Root reads any file: the unreadable case runs as nobody where it can.
  local as=()
  if [ "$how" = unreadable ] && [ "$(id -u)" -eq 0 ]; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    if ! command -v setpriv >/dev/null || ! "${as[@]}" test -x "$game"; then
      printf 'RESULT\t%s\t%s\t-\tnamed\tskipped: root reads any file, and the game cannot be run as nobody\n' \
        "$file" "$how"
      rm -rf "$work"
      return
    fi
  fi
  local out="$work/out" status
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY \
     ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}" \
     UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
     timeout -k 10 "$timeout_s" "${as[@]}" "$game" "${args[@]}" >"$out" 2>&1 </dev/null)
  status=$?
  local why="" named=silent
  grep -qiF -- "$file" "$out" && named=named
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    why="hung (no end within ${timeout_s} s)"
  elif grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|ThreadSanitizer' "$out"; then
    why="sanitizer report"
  elif [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    why="exit status $status"
  elif [ "$status" -eq 2 ] && ! grep -i '^marrowfen: ' "$out" | grep -qiF -- "$file"; then
    why="start-up error that does not name the file"
  elif in_list "$file" "$STARTUP_FILES" && in_list "$how" "$UNUSABLE" && [ "$status" -ne 2 ]; then
    why="exit status $status, expected 2 (a start-up error)"
  elif [ "$require_named" -eq 1 ] && [ "$named" = silent ]; then
    why="the output does not name the file"
  fi
  if [ -n "$logs" ]; then
    mkdir -p "$logs"
    cp "$out" "$logs/$(tr '/' '_' <<<"$file").$how.out"
  fi
  # One write, so that the workers' lines do not mix.
  local report
  if [ -n "$why" ]; then
    report=$(printf 'RESULT\t%s\t%s\t%s\t%s\tFAIL: %s\n' "$file" "$how" "$status" "$named" "$why"
             sed -n '1,40s/^/    | /p' "$out")
  else
    report=$(printf 'RESULT\t%s\t%s\t%s\t%s\tok' "$file" "$how" "$status" "$named")
  fi
  printf '%s\n' "$report"
  rm -rf "$work"
}

if [ -n "$one" ]; then
  run_one "$one"
  exit 0
fi

list=()
if [ -n "$cases" ]; then
  for c in $cases; do
    IFS=, read -r -a ds <<<"${c#*:}"
    for d in "${ds[@]}"; do list+=("${c%%:*}:$d"); done
  done
else
  for f in ${files:-$FILES}; do
    for d in ${damages:-$DAMAGES}; do list+=("$f:$d"); done
  done
fi

start=$(date +%s)
results=$(mktemp)
trap 'rm -f "$results"' EXIT
printf '%s\n' "${list[@]}" |
  xargs -P "$jobs" -I{} bash "$0" --game "$game" --disc "$disc" --frames "$frames" --timeout "$timeout_s" \
    ${logs:+--logs "$logs"} $([ "$require_named" -eq 1 ] && echo --require-named) --one {} |
  tee "$results" | grep -v '^RESULT' | cat
total=$(grep -c '^RESULT' "$results")
failed=$(grep -c $'\tFAIL' "$results")
named=$(grep '^RESULT' "$results" | awk -F'\t' '$5 == "named"' | wc -l)
echo
echo "Cases that name no file:"
grep '^RESULT' "$results" | awk -F'\t' '$5 == "silent" { printf "  %-28s %-15s status %s\n", $2, $3, $4 }'
echo
echo "Failed cases:"
grep $'\tFAIL' "$results" | awk -F'\t' '{ printf "  %-28s %-15s %s\n", $2, $3, $6 }'
echo
echo "$total cases in $(( $(date +%s) - start )) s: $named name their file, $((total - named)) do not; $failed failed"
[ "$failed" -eq 0 ]
