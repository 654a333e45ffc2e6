#!/usr/bin/env bash
# A run with a charging model, and with an uneven flow as well, against the
# window's model on the same rows, side by side (farm-bench pairs the runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
batch="$build/batch/esp-batch"
rows=(--max-diameter 40 --step 0.0005 --format csv)
run() { echo "sh -c 'exec $batch ${rows[*]} $* >/dev/null 2>&1'"; }
echo "== --charging field+diffusion against the window's model"
eval farm-bench -n 7 --timeout 600 --vs "\"$(run)\"" -- $(run --charging field+diffusion --current-density 0.3)
echo "== --charging field+diffusion --velocity-sd 0.3 against the window's model"
eval farm-bench -n 7 --timeout 600 --vs "\"$(run)\"" -- $(run --charging field+diffusion --current-density 0.3 --velocity-sd 0.3)
