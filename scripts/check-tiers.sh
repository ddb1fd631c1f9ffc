#!/usr/bin/env bash
# Fails when a source file includes a header of a higher tier.
# Tiers, lowest first: host, base, formats, engine, game, app. Tools may use
# host, base and formats (and their writers); each test folder may use its own tier and those
# below it, plus the shared test support, the writers and formats (which
# writes the fixtures).
# Usage: check-tiers.sh [ROOT] (default: this repository).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
# One pass over every file: a subshell per include line made this slow.
find src tools tests -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null | sort |
  xargs -r awk '
    BEGIN { rank["host"] = 0; rank["base"] = 1; rank["formats"] = 2; rank["engine"] = 3; rank["game"] = 4; rank["app"] = 5; status = 0 }
    FNR == 1 {
      max = -2  # not checked
      n = split(FILENAME, p, "/")
      if (p[1] == "src") max = (n > 2 && (p[2] in rank)) ? rank[p[2]] : -1
      else if (p[1] == "tools") max = 2
      else if (p[1] == "tests") {
        if (p[2] == "support") max = -2
        else if (p[2] == "tools") max = 2
        else max = (n > 2 && (p[2] in rank)) ? rank[p[2]] : -1
      }
    }
    max != -2 && /^[[:space:]]*#[[:space:]]*include[[:space:]]+"/ {
      inc = $0
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]+"/, "", inc)
      sub(/".*/, "", inc)
      slash = index(inc, "/")
      if (slash == 0) next
      top = substr(inc, 1, slash - 1)
      if (p[1] == "tests" && (top == "formats" || top == "writers")) next
      r = (top in rank) ? rank[top] : -1
      if (r > max) { printf "%s: includes \"%s\", a higher tier\n", FILENAME, inc > "/dev/stderr"; status = 1 }
    }
    END { exit status }
  ' && exit 0
echo "Include check failed: a lower tier must not include a higher one (offer a hook instead)." >&2
exit 1
