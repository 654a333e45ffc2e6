#!/usr/bin/env bash
# What --converge costs: for a few sizings, the runs it takes and its time
# against one plain run at the settings it chose, whose total it must equal;
# then the slow step (dmax 5, step 0.0006) with and without it.
# Needs jq and farm-bench. Usage: bench/converge.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
batch="$build/batch/esp-batch"

sizings=(
  "--field 300"
  "--median 8 --sigma 2.5 --field 300"
  "--median 8 --sigma 2.5 --field 300 --length 60"
)
for sizing in "${sizings[@]}"; do
  # shellcheck disable=SC2086
  json=$("$batch" $sizing --converge --format json)
  dmax=$(jq -r '.converged.max_diameter' <<<"$json")
  step=$(jq -r '.converged.step' <<<"$json")
  tol=$(jq -r '.converged.tolerance' <<<"$json")
  runs=$(jq -r '.converged.runs' <<<"$json")
  total=$(jq -r '.total' <<<"$json")
  # shellcheck disable=SC2086
  plain=$("$batch" $sizing --max-diameter "$dmax" --step "$step" --tolerance "$tol" --format json)
  [ "$(jq -r '.total' <<<"$plain")" = "$total" ] || { echo "$sizing: the plain run does not reproduce $total"; exit 1; }
  echo "$sizing: total $total at --max-diameter $dmax --step $step --tolerance $tol, $runs runs"
  # shellcheck disable=SC2086
  farm-bench -n 5 --vs "$batch $sizing --max-diameter $dmax --step $step --tolerance $tol --format csv" \
    -- "$batch" $sizing --converge --format csv
done
echo "The slow step: dmax 5, step 0.0006, against --converge on the same dust"
farm-bench -n 3 --timeout 300 --vs "$batch --max-diameter 5 --step 0.0006 --format csv" -- "$batch" --converge --format csv
