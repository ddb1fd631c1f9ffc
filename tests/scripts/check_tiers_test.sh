#!/usr/bin/env bash
# The include check passes on a tree whose includes point down and fails,
# naming the file, when a lower tier includes a higher one, when a game folder
# includes a higher-ranked one or another folder's detail/ headers, and when
# two game folders of one rank include each other.
set -uo pipefail
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/src/base" "$root/src/formats" "$root/src/engine/render" "$root/src/game/world" "$root/tests/base" "$root/tools/mkdisc"
printf '#include "base/Hash.h"\n' > "$root/src/engine/render/Draw.cpp"
printf '#include "engine/render/Draw.h"\n#include "base/Hash.h"\n' > "$root/src/game/world/World.cpp"
printf '#pragma once\n' > "$root/src/base/Hash.h"
printf '#include "base/Hash.h"\n' > "$root/src/formats/Dir.h"
printf '#include "base/Hash.h"\n#include "formats/Dir.h"\n' > "$root/tools/mkdisc/main.cpp"
passed=0 failed=0
expect() {  # status wanted, what, [text the failure names]
  local want=$1 what=$2 out status
  out=$("$check" "$root" 2>&1); status=$?
  if { [ "$want" = pass ] && [ $status -eq 0 ]; } || { [ "$want" = fail ] && [ $status -ne 0 ] && grep -q "$3" <<<"$out"; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAIL: $what (status $status): $out"
  fi
}
expect pass "downward includes"
printf '#include "game/world/World.h"\n' >> "$root/src/base/Hash.h"
expect fail "base includes game" "src/base/Hash.h"
sed -i '$d' "$root/src/base/Hash.h"
printf '#include "engine/render/Draw.h"\n' >> "$root/tools/mkdisc/main.cpp"
expect fail "a tool includes the engine" "tools/mkdisc/main.cpp"
sed -i '$d' "$root/tools/mkdisc/main.cpp"
printf '#include "engine/render/Draw.h"\n' >> "$root/src/formats/Dir.h"
expect fail "formats includes the engine" "src/formats/Dir.h"
sed -i '$d' "$root/src/formats/Dir.h"
printf '#include "formats/Dir.h"\n' > "$root/tests/base/HashTest.cpp"
expect pass "a base test writes its fixtures with formats"
printf '#include "game/world/World.h"\n' > "$root/tests/base/HashTest.cpp"
expect fail "a base test includes the game" "tests/base/HashTest.cpp"
rm "$root/tests/base/HashTest.cpp"

# Game folder ranks: flow may include world; a new upward pair fails.
mkdir -p "$root/src/game/flow" "$root/src/game/core" "$root/src/game/peds"
printf '#include "game/world/World.h"\n#include "game/core/Pools.h"\n' > "$root/src/game/flow/Game.cpp"
printf '#pragma once\n' > "$root/src/game/core/Pools.h"
printf '#include "game/core/Pools.h"\n' > "$root/src/game/peds/Ped.cpp"
expect pass "game folders include lower ranks"
printf '#include "game/peds/Ped.h"\n' > "$root/src/game/core/Entity.cpp"
expect fail "core includes peds" "src/game/core/Entity.cpp: includes \"game/peds/Ped.h\", a higher-ranked"
rm "$root/src/game/core/Entity.cpp"
printf '#include "game/world/detail/Sector.h"\n' >> "$root/src/game/flow/Game.cpp"
expect fail "flow includes world's detail header" "src/game/flow/Game.cpp: includes \"game/world/detail/Sector.h\", another folder"
sed -i '$d' "$root/src/game/flow/Game.cpp"
mkdir -p "$root/src/game/newfolder"
printf '#pragma once\n' > "$root/src/game/newfolder/Thing.h"
expect fail "a game folder without a rank" "src/game/newfolder: a game folder without a rank"
rm -r "$root/src/game/newfolder"

# Two folders of one rank: one including the other passes, both ways fails,
# naming both folders and an include of each.
read -r left _ right _ < <(sed -n "/^game_ranks='/,/^'\$/p" "$check" | awk 'NF >= 4 { print; exit }')
if [ -n "${right:-}" ]; then
  mkdir -p "$root/src/game/$left" "$root/src/game/$right"
  printf '#pragma once\n' > "$root/src/game/$left/Left.h"
  printf '#pragma once\n' > "$root/src/game/$right/Right.h"
  printf '#include "game/%s/Right.h"\n' "$right" > "$root/src/game/$left/Left.cpp"
  expect pass "$left includes $right of its own rank"
  printf '#include "game/%s/Left.h"\n' "$left" > "$root/src/game/$right/Right.cpp"
  expect fail "$left and $right include each other" "of one rank include each other"
  rm -r "$root/src/game/$left" "$root/src/game/$right"
fi

# A pair on the frozen allow-list passes while used and fails once unused.
read -r from to < <(sed -n "/^game_upward_allowed='/{n;p;q}" "$check")
if [ -n "${from:-}" ] && [ "$from" != "'" ]; then
  mkdir -p "$root/src/game/$from" "$root/src/game/$to"
  printf '#pragma once\n' > "$root/src/game/$to/Up.h"
  printf '#include "game/%s/Up.h"\n' "$to" > "$root/src/game/$from/Down.cpp"
  expect pass "an allowed upward pair ($from over $to)"
  rm "$root/src/game/$from/Down.cpp"
  CHECK_TIERS_STALE=1 expect fail "an allowed pair no longer used" "\"$from $to\" is no longer used"
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
