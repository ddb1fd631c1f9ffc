#!/usr/bin/env bash
# Fails when a source file includes a header of a higher tier.
# Tiers, lowest first: host, base, engine, game, app. Tools may use host and
# base (and their writers); each test folder may use its own tier and those
# below it, plus the shared test support and the writers.
# Usage: check-tiers.sh [ROOT] (default: this repository).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
rank() {
  case "$1" in
    host) echo 0 ;; base) echo 1 ;; engine) echo 2 ;; game) echo 3 ;; app) echo 4 ;;
    *) echo -1 ;;
  esac
}
status=0
check() {  # file, highest tier rank allowed
  local file=$1 max=$2 inc top r
  while IFS= read -r inc; do
    top=${inc%%/*}
    [ "$top" = "$inc" ] && continue
    r=$(rank "$top")
    if [ "$r" -gt "$max" ]; then
      echo "$file: includes \"$inc\", a higher tier" >&2
      status=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$file")
}
while IFS= read -r file; do
  case "$file" in
    src/*)   tier=${file#src/}; tier=${tier%%/*}; check "$file" "$(rank "$tier")" ;;
    tools/*) check "$file" 1 ;;
    tests/support/*) ;;
    tests/tools/*) check "$file" 1 ;;
    tests/*) tier=${file#tests/}; tier=${tier%%/*}; check "$file" "$(rank "$tier")" ;;
    bench/*) ;;
  esac
done < <(find src tools tests -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null | sort)
if [ $status -ne 0 ]; then
  echo "Include check failed: a lower tier must not include a higher one (offer a hook instead)." >&2
fi
exit $status
