#!/usr/bin/env bash
# DRAFT: esp-batch has no --converge yet; this waits for it.
# For a few sizings: the time of `esp-batch --converge` (which chooses dmax,
# the step and the integral tolerance itself) against one plain run at the
# settings it chose and one at a fixed guess (dmax 200, step 0.1). The
# converged run's total must equal the plain run's at its settings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
batch="$build/batch/esp-batch"

seconds() {  # command... -> elapsed seconds on stdout, the command's output in $out
  local start end
  start=$(date +%s.%N)
  out=$("$@")
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

sizings=(
  "--field 300"
  "--median 8 --sigma 2.5 --field 300"
  "--median 8 --sigma 2.5 --field 300 --length 60"
)
for sizing in "${sizings[@]}"; do
  # shellcheck disable=SC2086
  conv=$(seconds "$batch" $sizing --converge --format json)
  json=$out
  dmax=$(jq -r '.converge.max_diameter' <<<"$json")
  step=$(jq -r '.converge.step' <<<"$json")
  tol=$(jq -r '.converge.tolerance' <<<"$json")
  runs=$(jq -r '.converge.runs' <<<"$json")
  total=$(jq -r '.total' <<<"$json")
  # shellcheck disable=SC2086
  plain=$(seconds "$batch" $sizing --max-diameter "$dmax" --step "$step" --tolerance "$tol" --format json)
  [ "$(jq -r '.total' <<<"$out")" = "$total" ] || { echo "$sizing: the plain run does not reproduce $total"; exit 1; }
  # shellcheck disable=SC2086
  guess=$(seconds "$batch" $sizing --max-diameter 200 --step 0.1 --format json)
  printf '%s: total %s at dmax %s step %s tolerance %s; %d runs in %.3f s, one run there %.3f s, a run at dmax 200 step 0.1 %.3f s (total %s)\n' \
    "$sizing" "$total" "$dmax" "$step" "$tol" "$runs" "$conv" "$plain" "$guess" "$(jq -r '.total' <<<"$out")"
done
