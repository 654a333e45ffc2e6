#!/usr/bin/env bash
# A study of 1,000 designs (the stored inputs with --max-diameter 20 --step
# 0.1 and a field from 50 to 149.9) on every core against one core: the
# ratio of the times and the designs per second. The outputs must be equal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
{
  echo field
  for i in $(seq 0 999); do echo "$((50 + i / 10)).$((i % 10))"; done
} >"$dir/designs.csv"

run() {  # jobs -> seconds
  local start end
  start=$(date +%s.%N)
  "$build/batch/esp-batch" --study "$dir/designs.csv" --max-diameter 20 --step 0.1 --jobs "$1" >"$dir/out.$1"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
one=$(run 1)
all=$(run 0)
cmp -s "$dir/out.1" "$dir/out.0" || { echo "the outputs differ"; exit 1; }
printf 'one core: %.2f s, %.0f designs/s\n' "$one" "$(echo "1000 / $one" | bc -l)"
printf 'every core (%d): %.2f s, %.0f designs/s\n' "$(nproc)" "$all" "$(echo "1000 / $all" | bc -l)"
printf 'ratio every core / one core: %.2f\n' "$(echo "$all / $one" | bc -l)"
