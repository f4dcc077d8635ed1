#!/usr/bin/env bash
# `varnix graph --png` of engine RPM from a 2-million-sample recording against
# kst2 drawing the same samples from a text file, both on the offscreen
# platform. Prints each wall time and their ratio, run by run (alternating),
# and the median ratio. Needs kst (scripts/setup-deps --bench).
#
#   bench/graph_kst_bench.sh [path/to/varnix] [runs]
set -euo pipefail

varnix=${1:-build/src/cli/varnix}
runs=${2:-5}
command -v kst2 >/dev/null || { echo "kst2 not found: scripts/setup-deps --bench" >&2; exit 2; }
[ -x "$varnix" ] || { echo "no varnix at $varnix" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"

# 200 samples per second for 167 minutes: 2,004,000 samples of engine RPM.
"$varnix" make-example --out "$work/Long.CFG" --rate 200 --minutes 167 --seed 3 >/dev/null
"$varnix" dump "$work/Long.CFG" --row 1 --program-folder "$work/prog" |
  awk -F, 'NR > 1 { print $2, $3 }' >"$work/rpm.txt"
echo "samples: $(wc -l <"$work/rpm.txt")"

seconds() {  # wall seconds of one run of the command
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

ours_cmd=("$varnix" graph "$work/Long.CFG" --type "Engine RPM" --lap all --png "$work/ours.png"
  --program-folder "$work/prog")
kst_cmd=(kst2 "$work/rpm.txt" -x 1 -y 2 --png "$work/kst.png")
# One warm-up each: the file cache holds both inputs afterwards.
seconds "${ours_cmd[@]}" >/dev/null
seconds "${kst_cmd[@]}" >/dev/null

ratios=()
for ((k = 1; k <= runs; k++)); do
  a=$(seconds "${ours_cmd[@]}")
  b=$(seconds "${kst_cmd[@]}")
  r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')
  ratios+=("$r")
  echo "run $k: varnix graph ${a}s  kst2 ${b}s  ratio $r"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print "median ratio varnix/kst2: " v[int((NR + 1) / 2)] }'
[ -s "$work/ours.png" ] && [ -s "$work/kst.png" ]
