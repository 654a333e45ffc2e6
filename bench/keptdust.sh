#!/usr/bin/env bash
# Runs that share their dust integrate it once. Side by side, whole process,
# wall seconds and peak memory (/usr/bin/time):
# - a study of 1,000 designs that vary only the length, on one core, against
#   a study of its first line alone;
# - --solve length on a design of 100,000 rows against one run of it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
batch="$build/batch/esp-batch"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

measure() {  # label command... -> "label: S s, K KB"
  local label="$1"
  shift
  /usr/bin/time -f '%e %M' -o "$dir/time" "$@" >/dev/null 2>&1
  read -r seconds kb <"$dir/time"
  printf '%-28s %6.2f s %8d KB\n' "$label:" "$seconds" "$kb"
  echo "$seconds $kb" >"$dir/last"
}
ratio() {  # a b -> a / b of seconds and of memory
  read -r sa ka <"$1"
  read -r sb kb <"$2"
  printf 'ratio: %.2f in time, %.2f in peak memory\n' "$(echo "$sa / $sb" | bc -l)" "$(echo "$ka / $kb" | bc -l)"
}

{
  echo length
  for i in $(seq 0 999); do echo "$((10 + i / 10)).$((i % 10))"; done
} >"$dir/study.csv"
head -2 "$dir/study.csv" >"$dir/first.csv"
dust=(--median 8 --sigma 2.5 --field 300 --max-diameter 200 --step 0.1)
echo "== a study of 1,000 lengths on one dust (${dust[*]}), one core"
measure "1,000 lines" "$batch" --study "$dir/study.csv" "${dust[@]}" --jobs 1
cp "$dir/last" "$dir/a"
measure "its first line" "$batch" --study "$dir/first.csv" "${dust[@]}" --jobs 1
ratio "$dir/a" "$dir/last"
# Runs this short are below the resolution of /usr/bin/time: the ratio again
# as the median of 21 pairs timed in nanoseconds, the two runs in turn.
wall_ns() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  echo $(($(date +%s%N) - start))
}
for _ in $(seq 21); do
  a=$(wall_ns "$batch" --study "$dir/study.csv" "${dust[@]}" --jobs 1)
  b=$(wall_ns "$batch" --study "$dir/first.csv" "${dust[@]}" --jobs 1)
  echo "$a / $b" | bc -l
done | sort -n | awk '{r[NR] = $1} END {printf "median of 21 pairs: %.2f in wall time\n", r[11]}'

design=(--median 8 --sigma 2.5 --field 300 --max-diameter 1000 --step 0.01)
echo "== --solve length --target 0.9 on 100,000 rows (${design[*]})"
measure "solve" "$batch" "${design[@]}" --solve length --target 0.9
cp "$dir/last" "$dir/a"
measure "one run, csv" "$batch" "${design[@]}" --format csv
ratio "$dir/a" "$dir/last"
