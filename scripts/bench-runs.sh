# Shared by the frame-rate scripts (sourced; needs $out and $reps):
# a run's frames per second from its report, and of REPS runs of one kind
# ($out/KIND.1 ...) the run with the median rate, that rate and the best.
fps_of() { sed -n 's/^frame rate: .*: \([0-9.]*\) frames per second.*/\1/p' "$1"; }
median_run() {
  local kind=$1
  for ((i = 1; i <= reps; ++i)); do echo "$(fps_of "$out/$kind.$i") $i"; done | sort -n | awk -v n="$reps" '
    { fps[NR] = $1; run[NR] = $2 }
    END { m = int((n + 1) / 2); printf "%s %s %s\n", run[m], fps[m], fps[n] }'
}
