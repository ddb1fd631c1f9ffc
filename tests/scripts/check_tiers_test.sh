#!/usr/bin/env bash
# The include check passes on a tree whose includes point down and fails,
# naming the file, when a lower tier includes a higher one.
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
expect() {  # status wanted, what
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
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
