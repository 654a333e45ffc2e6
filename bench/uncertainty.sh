#!/usr/bin/env bash
# A Monte Carlo of 10,000 samples of the stored design with --max-diameter 20
# --step 0.1 (Kw, the field and the gas velocity drawn) on every core against
# one core: the ratio of the times and the samples per second. The outputs
# must be equal, byte for byte.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
samples="${SAMPLES:-10000}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

run() {  # jobs -> seconds
  local start end
  start=$(date +%s.%N)
  "$build/batch/esp-batch" --max-diameter 20 --step 0.1 --inlet 10 --limit 9000 \
    --vary kw=uniform:0.4:0.6 --vary field=normal:100:10 --vary gas-velocity=triangular:0.8:1:1.3 \
    --samples "$samples" --format json --jobs "$1" >"$dir/out.$1"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
one=$(run 1)
all=$(run 0)
cmp -s "$dir/out.1" "$dir/out.0" || { echo "the outputs differ"; exit 1; }
printf 'one core: %.2f s, %.0f samples/s\n' "$one" "$(echo "$samples / $one" | bc -l)"
printf 'every core (%d): %.2f s, %.0f samples/s\n' "$(nproc)" "$all" "$(echo "$samples / $all" | bc -l)"
printf 'ratio every core / one core: %.2f (target: at most 0.6)\n' "$(echo "$all / $one" | bc -l)"
