#!/usr/bin/env bash
# Lists the stand-ins' markers, grouped by the folder that owns what is
# missing: each owner with its count, then file:line and the marker's text.
# A marker reads
#   // interim(<owner>): <what is missing>
# (its comment may go on over the next lines), where <owner> is a folder
# under src/: game/streaming, engine/render, host, ... Fails, naming file
# and line, on a marker without an owner ("// interim: ..."), or whose owner
# is not a folder under src/.
# Usage: list-interims.sh [--check] [ROOT]   (default: this repository)
#   --check: print only the problems and a one-line summary.
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
cd "${1:-$(dirname "$0")/..}"

# One line per marker: owner (empty when it has none), file:line, text. The
# text takes in the comment lines that follow until a sentence ends.
markers=$(find src -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sort |
  xargs -r awk '
    function emit() { if (pending) printf "%s\t%s:%d\t%s\n", owner, file, at, text; pending = 0 }
    FNR == 1 { emit() }
    pending && !ended && $0 !~ /interim[ \t]*[(:]/ && match($0, /^[ \t]*\/\/[ \t]*/) {
      more = substr($0, RSTART + RLENGTH)
      if (more != "") { text = text " " more; ended = more ~ /[.][ \t]*$/; next }
    }
    { emit() }
    match($0, /(\/\/|\/\*)[ \t]*interim[ \t]*[(:]/) {
      rest = substr($0, RSTART + RLENGTH - 1)
      owner = ""
      if (match(rest, /^\([a-z0-9_\/]+\):/)) {
        owner = substr(rest, 2, RLENGTH - 3)
        rest = substr(rest, RLENGTH + 1)
      } else if (rest ~ /^:/) {
        rest = substr(rest, 2)
      }
      sub(/^[ \t]+/, "", rest)
      sub(/[ \t]*\*\/.*$/, "", rest)
      pending = 1; file = FILENAME; at = FNR; text = rest; ended = rest ~ /[.][ \t]*$/
    }
    END { emit() }')

status=0
unowned=$(awk -F '\t' 'NF > 1 && $1 == "" { print $2 }' <<<"$markers")
for where in $unowned; do
  echo "$where: interim marker without an owner; write // interim(<folder under src/>): <what is missing>" >&2
  status=1
done
for owner in $(cut -f1 <<<"$markers" | sort -u); do
  if [ ! -d "src/$owner" ]; then
    awk -F '\t' -v owner="$owner" '$1 == owner { print $2 }' <<<"$markers" | while read -r where; do
      echo "$where: interim marker names \"$owner\", which is not a folder under src/" >&2
    done
    status=1
  fi
done

count=$(grep -c . <<<"$markers" || true)
owners=$(cut -f1 <<<"$markers" | grep . | sort -u | grep -c . || true)
if [ $check -eq 0 ]; then
  # Owners in name order, each followed by its markers in file order.
  sort -t $'\t' -k1,1 -s <<<"$markers" | awk -F '\t' '
    function flush(  i) { printf "%s (%d)\n", owner, n; for (i = 1; i <= n; ++i) print "  " lines[i] }
    NF == 0 { next }
    { name = $1 == "" ? "(no owner)" : $1 }
    name != owner || n == 0 { if (n > 0) flush(); owner = name; n = 0 }
    { lines[++n] = $2 ": " $3 }
    END { if (n > 0) flush() }'
fi
echo "$count interim markers, $owners owners"
if [ $status -ne 0 ]; then
  echo "Interim markers must name the folder under src/ that owns what is missing." >&2
fi
exit $status
