#!/usr/bin/env bash
# The interim listing groups the markers by owner with their count and
# whole text, and fails, naming the file and line, on a marker without an
# owner or with an owner that is not a folder under src/.
set -uo pipefail
list=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/src/game/world" "$root/src/game/streaming" "$root/src/host"
cat > "$root/src/game/world/Grid.h" <<'EOF'
#pragma once
// interim(game/world): the sector grid; nothing is
// added yet.
// The grid's size.
void GridInit();  // interim(game/streaming): nothing streams in.
EOF
printf '// interim(host): no clock.\n' > "$root/src/host/Clock.cpp"
passed=0 failed=0
expect() {  # status wanted, what, text the output must hold
  local want=$1 what=$2 out status
  out=$("$list" "$root" 2>&1); status=$?
  if { [ "$want" = pass ] && [ $status -eq 0 ]; } || { [ "$want" = fail ] && [ $status -ne 0 ]; } &&
     grep -qF -- "$3" <<<"$out"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAIL: $what (status $status): $out"
  fi
}
expect pass "owners counted" "game/world (1)"
expect pass "a marker's text goes on to the end of its sentence" \
  "src/game/world/Grid.h:2: the sector grid; nothing is added yet."
expect pass "a marker after code" "src/game/world/Grid.h:5: nothing streams in."
expect pass "the summary" "3 interim markers, 3 owners"
printf '    // interim: the tick rate.\n' >> "$root/src/host/Clock.cpp"
expect fail "a marker without an owner" "src/host/Clock.cpp:2: interim marker without an owner"
sed -i '$d' "$root/src/host/Clock.cpp"
printf '// interim(game/wrold): the sky.\n' >> "$root/src/host/Clock.cpp"
expect fail "an owner that is no folder" "src/host/Clock.cpp:2: interim marker names \"game/wrold\""
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
