#!/usr/bin/env bash
# What a user meets on a first run: the game binary started with no display,
# a disc folder that is not there, a bad input script, a screenshot that
# cannot be written or too many frames. Each case checks the exit status and
# the words of the message.
# Usage: first_run.sh GAME DISC
set -uo pipefail
# The runs start in a scratch folder: make the paths absolute first.
game=$(realpath -- "$1")
disc=$(realpath -- "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
out=""
status=0
name=""

# Runs the game as a user without a display would, from the scratch folder,
# for one minute at most (a run that hangs fails with status 124).
run() {
    name="$*"
    out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$game" "$@" 2>&1)
    status=$?
}
fail() {
    failed=$((failed + 1))
    printf 'FAIL: marrowfen %s\n  %s\n  output:\n%s\n' "$name" "$1" "$(sed 's/^/    /' <<<"$out")"
}
expect_status() {
    if [ "$status" -eq "$1" ]; then passed=$((passed + 1)); else fail "exit status $status, expected $1"; fi
}
expect_text() {
    if grep -qF -- "$1" <<<"$out"; then passed=$((passed + 1)); else fail "no \"$1\" in the output"; fi
}
expect_no_text() {
    if grep -qF -- "$1" <<<"$out"; then fail "\"$1\" in the output"; else passed=$((passed + 1)); fi
}

# No display: headless, said once, with how to stop and where a window goes.
run --disc "$disc" --frames 3
expect_status 0
expect_text "running headless"
expect_text "with a display the game opens a window"
expect_text "Ctrl-C"
count=$(grep -c "running headless" <<<"$out")
if [ "$count" -eq 1 ]; then passed=$((passed + 1)); else fail "the headless note came $count times"; fi
# Asked for: no note.
run --disc "$disc" --headless --frames 3
expect_status 0
expect_no_text "running headless"

# A disc folder that cannot be read is a start-up error, not a disc-error
# screen that claims the disc came back.
touch "$work/a-file"
run --headless --frames 3 --disc "$work/no-such-disc"
expect_status 2
expect_text "cannot read the disc folder '$work/no-such-disc'"
expect_no_text "Disc readable again"
run --headless --frames 3 --disc "$work/a-file"
expect_status 2
expect_text "cannot read the disc folder '$work/a-file': Not a directory"

# Input scripts: only a regular file of at most 4 MiB that parses.
mkdir "$work/a-folder"
mkfifo "$work/a-pipe"
truncate -s 5M "$work/huge.txt"
printf '0 0 connect\n100 0 press A\n' >"$work/good.txt"
printf '0 0 connect\n100 0 jump\n' >"$work/bad.txt"
run --headless --frames 3 --disc "$disc" --input "$work/a-folder"
expect_status 2
expect_text "input script '$work/a-folder': is a folder"
run --headless --frames 3 --disc "$disc" --input /dev/zero
expect_status 2
expect_text "input script '/dev/zero': is a device"
expect_no_text "Out of memory"
run --headless --frames 3 --disc "$disc" --input "$work/a-pipe"
expect_status 2
expect_text "input script '$work/a-pipe': is a pipe"
run --headless --frames 3 --disc "$disc" --input "$work/huge.txt"
expect_status 2
expect_text "input script '$work/huge.txt': larger than the 4 MiB"
run --headless --frames 3 --disc "$disc" --input "$work/bad.txt"
expect_status 2
expect_text "input script '$work/bad.txt': line 2: unknown command \"jump\""
# Words from the script are printed escaped: an escape sequence does not
# reach the terminal and a NUL does not cut the message.
printf '0 0 connect\n10 0 \033[2Jjump\n' >"$work/escape.txt"
printf '0 0 connect\n10 0 ju\000mp now\n' >"$work/nul.txt"
run --headless --frames 3 --disc "$disc" --input "$work/escape.txt"
expect_status 2
expect_text "line 2: unknown command \"\\x1b[2Jjump\""
run --headless --frames 3 --disc "$disc" --input "$work/nul.txt"
expect_status 2
expect_text "line 2: unknown command \"ju\\x00mp\""
run --headless --frames 3 --disc "$disc" --input "$work/good.txt"
expect_status 0

# Screenshots: a path that can never be written stops the start-up; a write
# that fails at the end fails the run.
run --headless --frames 3 --disc "$disc" --screenshot "$work/a-folder"
expect_status 2
expect_text "screenshot '$work/a-folder' is a folder"
run --headless --frames 3 --disc "$disc" --screenshot "$work/no-such-folder/shot.png"
expect_status 2
expect_text "the folder '$work/no-such-folder' does not exist"
# Regular files only: a pipe would hold the game up for ever.
run --headless --frames 3 --disc "$disc" --screenshot "$work/a-pipe"
expect_status 2
expect_text "screenshot '$work/a-pipe' is a pipe; screenshots are written to regular files only"
run --headless --frames 3 --disc "$disc" --screenshot-at "1:$work/a-pipe"
expect_status 2
expect_text "screenshot '$work/a-pipe' is a pipe"
if [ -c /dev/full ]; then
    run --headless --frames 3 --disc "$disc" --screenshot /dev/full
    expect_status 2
    expect_text "screenshot '/dev/full' is not a regular file"
fi
# A name longer than a file system takes passes the start-up check and
# fails when written, at the end and mid-run alike.
long="$work/$(printf 'x%.0s' $(seq 1 300)).png"
run --headless --frames 3 --disc "$disc" --screenshot "$long"
expect_status 1
expect_text "cannot write screenshot: $long"
run --headless --disc "$disc" --benchmark-frames 1 --screenshot-at "1:$long"
expect_status 1
expect_text "cannot write the picture of frame 1: $long"
# Asked for but never reached: said, and the run fails.
run --headless --frames 3 --disc "$disc" --screenshot-at "500:late.png"
expect_status 1
expect_text "before frame 500: 'late.png' was not written"
run --headless --disc "$disc" --benchmark-frames 5 --frames 2
expect_status 1
expect_text "of the frame-rate run's 5 frames: no report"
run --headless --frames 3 --disc "$disc" --screenshot shot.png
expect_status 0
if [ -s "$work/shot.png" ]; then passed=$((passed + 1)); else fail "no shot.png written"; fi

# A folder that holds no game disc says so once, whatever it holds.
mkdir "$work/empty"
for folder in "$work/empty" /; do
    run --headless --frames 3 --disc "$folder"
    expect_status 2
    expect_text "the folder '$folder' holds no game disc"
    lines=$(grep -c . <<<"$out")
    if [ "$lines" -eq 1 ]; then passed=$((passed + 1)); else fail "$lines lines instead of one"; fi
done

# A damaged copy of the disc: each file at fault named once, by its own name.
damaged="$work/damaged"
copy_disc() { rm -rf "$damaged" && cp -r "$disc" "$damaged"; }
expect_once() {
    local count
    count=$(grep -cF -- "$1" <<<"$out")
    if [ "$count" -eq 1 ]; then passed=$((passed + 1)); else fail "\"$1\" came $count times, expected once"; fi
}
# The archive the game streams from: unusable is a start-up error.
for damage in "rm Stream/World.dir:Stream/World.dir: missing" \
              "truncate -s 0 Stream/World.dir:Stream/World.dir: empty" \
              "rm Stream/world.img:Stream/world.img: missing" \
              "truncate -s 0 Stream/world.img:Stream/world.img: empty" \
              "eval rm Stream/world.img; mkdir Stream/world.img:Stream/world.img: is a folder, not a file"; do
    copy_disc
    (cd "$damaged" && ${damage%%:*})
    run --headless --frames 400 --disc "$damaged"
    expect_status 2
    expect_once "${damage#*:}; the game cannot stream its models"
    expect_no_text "panic"
done
copy_disc
truncate -s 1M "$damaged/Stream/world.img"
run --headless --frames 400 --disc "$damaged"
expect_status 0
expect_once "Stream/world.img: cut short at 512 sectors"
expect_no_text "World.dir: "
# Files whose loss the game survives: each named once.
copy_disc
rm "$damaged/Act/Act.IMG" "$damaged/Config/Extra/IplStore.bin" "$damaged/MOVIES/STING.BIK" \
   "$damaged/TXD/liNA.TXD" "$damaged/TXD/ls/loadscam.txd"
run --headless --frames 400 --disc "$damaged"
expect_status 0
expect_once "Act/Act.IMG: missing; no action tree can be loaded"
expect_once "Config/Extra/IplStore.bin: not read (missing)"
expect_once "MOVIES/STING.BIK: not played (missing)"
expect_once "TXD/liNA.TXD: not read (missing)"
expect_once "TXD/ls/loadscam.txd: not read (missing)"
copy_disc
rm "$damaged/Act/Act.IMG" && mkdir "$damaged/Act/Act.IMG"
run --headless --frames 400 --disc "$damaged"
expect_once "Act/Act.IMG: is a folder, not a file; no action tree can be loaded"
copy_disc
: >"$damaged/Act/Act.DIR"
run --headless --frames 400 --disc "$damaged"
expect_once "Act/Act.DIR: empty; no action tree can be loaded"

# The frame limit is stated where it is enforced and in the usage.
run --frames 1000000000
expect_status 2
expect_text "bad value '1000000000' for --frames: give a whole number from 1 to 999999999"
run --help
expect_status 0
expect_text "--frames N          end the run after N frames (1 to 999999999)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
