#!/usr/bin/env bash
# Fails when a source file includes a header of a higher tier, and, inside
# src/game, when a folder includes a higher-ranked folder (outside the frozen
# allow-list below), when two folders of one rank include each other, or
# when a folder includes another folder's detail/ headers.
# Tiers, lowest first: host, base, formats, engine, game, app. Tools may use
# host, base and formats (and their writers); each test folder may use its own
# tier and those below it, plus the shared test support, the writers and
# formats (which writes the fixtures).
# Usage: check-tiers.sh [ROOT] (default: this repository). On this repository
# (or with CHECK_TIERS_STALE=1) it also fails on an allowed upward pair that
# is no longer used, so that the list only shrinks.
set -euo pipefail
stale=${CHECK_TIERS_STALE:-$([ $# -eq 0 ] && echo 1 || echo 0)}
cd "${1:-$(dirname "$0")/..}"

# The tiers: one rule over every file.
tier_awk='
    BEGIN { rank["host"] = 0; rank["base"] = 1; rank["formats"] = 2; rank["engine"] = 3; rank["game"] = 4; rank["app"] = 5; status = 0 }
    FNR == 1 {
      max = -2  # not checked
      n = split(FILENAME, p, "/")
      if (p[1] == "src") max = (n > 2 && (p[2] in rank)) ? rank[p[2]] : -1
      else if (p[1] == "tools") max = 2
      else if (p[1] == "tests") {
        if (p[2] == "support") max = -2
        else if (p[2] == "tools") max = 2
        else if (p[2] == "classroom") max = rank["app"]  # runs of the built game, as tests/app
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
'

# The game folders' ranks, lowest first (compared as numbers, so a rank may
# be split as 3, 3.1, 3.2); a folder may include its own rank and those
# below, and two folders of one rank must not include each other (the
# check fails on such a pair): what joins them goes through an entity
# virtual or a service, or one of the two ranks above the other.
game_ranks='
  core 0
  tuning 1
  streaming 2
  collision 3
  world 3.1
  physics 3.2
  anim 4 audio 4 effects 4 visuals 4
  vehicles 5 weapons 5 areas 5
  placement 5.1
  peds 5.2
  ai 6
  camera 7
  hud 8
  progress 9 missions 9 minigames 9 actiontree 9
  script 10
  render 11 frontend 11
  flow 12
'
# Upward folder pairs (from to) that were there when the ranks were set: debt,
# not a licence. Remove a pair once its last include is gone (the check on
# this repository fails on a listed pair no longer used); never add one.
game_upward_allowed='
  areas ai
  areas peds
  peds ai
  streaming world
  world anim
  world peds
  world progress
  world vehicles
'

# Inside src/game: ranks and public faces. A file in src/game/<f>/ including
# "game/<t>/..." with t != f: t must rank no higher than f (or the pair be
# listed), and the header must not be under t's detail/.
game_awk='
    BEGIN {
      n = split(ENVIRON["GAME_RANKS"], w, /[[:space:]]+/)
      for (i = 1; i < n; i++) if (w[i] != "") { grank[w[i]] = w[i + 1] + 0; i++ }
      n = split(ENVIRON["GAME_ALLOWED"], w, /[[:space:]]+/)
      for (i = 1; i < n; i++) if (w[i] != "") { allowed[w[i] " " w[i + 1]] = 1; i++ }
    }
    FNR == 1 {
      gfolder = ""
      n = split(FILENAME, p, "/")
      if (p[1] == "src" && p[2] == "game" && n > 3) {
        gfolder = p[3]; present[gfolder] = 1
        if (!(gfolder in grank) && !(gfolder in unranked)) {
          unranked[gfolder] = 1
          printf "src/game/%s: a game folder without a rank (add it to the ranks in scripts/check-tiers.sh)\n", gfolder > "/dev/stderr"; gstatus = 1
        }
      }
    }
    gfolder != "" && /^[[:space:]]*#[[:space:]]*include[[:space:]]+"game\// {
      inc = $0
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]+"/, "", inc)
      sub(/".*/, "", inc)
      split(inc, q, "/")
      to = q[2]
      if (to == gfolder) next
      if (inc ~ /\/detail\//) {
        printf "%s: includes \"%s\", another folder'"'"'s detail header (use its public face)\n", FILENAME, inc > "/dev/stderr"; gstatus = 1
      }
      if (!(to in grank) || !(gfolder in grank)) next
      if (grank[to] == grank[gfolder] && !((gfolder " " to) in sameRank)) sameRank[gfolder " " to] = FILENAME ": includes \"" inc "\""
      if (grank[to] <= grank[gfolder]) next
      pair = gfolder " " to
      used[pair] = 1
      if (!(pair in allowed)) {
        printf "%s: includes \"%s\", a higher-ranked game folder (%s ranks above %s)\n", FILENAME, inc, to, gfolder > "/dev/stderr"; gstatus = 1
      }
    }
    END {
      for (pair in sameRank) {
        split(pair, q, " ")
        back = q[2] " " q[1]
        if ((back in sameRank) && q[1] < q[2]) {
          printf "game folders %s and %s of one rank include each other (%s; %s)\n", q[1], q[2], sameRank[pair], sameRank[back] > "/dev/stderr"; gstatus = 1
        }
      }
      for (pair in allowed) {
        split(pair, q, " ")
        if (ENVIRON["GAME_STALE"] == 1 && !(pair in used)) {
          printf "scripts/check-tiers.sh: the allowed upward pair \"%s\" is no longer used: remove it\n", pair > "/dev/stderr"; gstatus = 1
        }
      }
    }
'
# The file names come on standard input: one awk for the whole tree, so the
# pairs are counted over all of it.
files_awk='
    BEGIN { while ((getline f < "/dev/stdin") > 0) ARGV[ARGC++] = f }
'

# One pass over every file: a subshell per include line made this slow.
find src tools tests -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null | sort |
  GAME_STALE=$stale GAME_RANKS=$game_ranks GAME_ALLOWED=$game_upward_allowed awk "$files_awk$tier_awk$game_awk"' END { exit (status || gstatus) }' && exit 0
echo "Include check failed: a lower tier or game folder must not include a higher one, nor two game folders of one rank each other (offer a hook, an entity virtual or a manager interface instead), nor a folder another folder's detail/ headers." >&2
exit 1
