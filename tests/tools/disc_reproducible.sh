#!/usr/bin/env bash
# The disc builder is reproducible: two builds from the same sources into
# fresh folders give the same files, byte for byte, in both script forms; and
# the build's own disc is that disc.
# Usage: disc_reproducible.sh MKDISC SOURCES COMPILED_TREES BUILT_DISC
set -uo pipefail
mkdisc=$1
src=$2
act=$3
built=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

build() {
    if ! "$mkdisc" --src "$src" --act "$act" --out "$work/$1" "${@:2}" >"$work/$1.log" 2>&1; then
        echo "FAIL: mkdisc $* did not build:"
        cat "$work/$1.log"
        status=1
    fi
}
same() {
    if ! diff -r -q "$1" "$2"; then
        echo "FAIL: $3"
        status=1
    fi
}

build first
build second
same "$work/first" "$work/second" "two builds of the disc differ"
build first50 --lua50
build second50 --lua50
same "$work/first50" "$work/second50" "two builds of the disc with 5.0 scripts differ"
same "$work/first" "$built" "the build's disc differs from a fresh one"
[ "$(find "$work/first" -type f | wc -l)" -gt 0 ] || { echo "FAIL: the disc is empty"; status=1; }
[ $status -eq 0 ] && echo "disc builds are identical ($(find "$work/first" -type f | wc -l) files)"
exit $status
