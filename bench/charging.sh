#!/usr/bin/env bash
# A run with a charging model, and with an uneven flow as well, against the
# window's model on the same 80,000 rows, side by side (farm-bench pairs the
# runs A B A B ... and takes the ratio pair by pair).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
b="$build/batch/esp-batch"
rows="--max-diameter 40 --step 0.0005 --format csv"
window="sh -c 'exec $b $rows >/dev/null 2>&1'"
echo "== --charging field+diffusion against the window's model (at most 1.3)"
farm-bench -n 7 --timeout 300 --vs "$window" -- \
  sh -c "exec $b $rows --charging field+diffusion --current-density 0.3 >/dev/null 2>&1"
echo "== --charging field+diffusion --velocity-sd 0.3 against the window's model (at most 2)"
farm-bench -n 7 --timeout 300 --vs "$window" -- \
  sh -c "exec $b $rows --charging field+diffusion --current-density 0.3 --velocity-sd 0.3 >/dev/null 2>&1"
