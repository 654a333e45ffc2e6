#!/usr/bin/env bash
# A run of 100,000 rows (--max-diameter 10000 --step 0.1) from Python
# against the same run by esp-batch, each timed as a whole process by
# farm-bench, in turn, the ratio taken pair by pair. esp-batch writes the
# table as CSV to /dev/null; Python keeps it as NumPy arrays. The start of
# the interpreter and the import of NumPy and the module are timed alone
# too, so that what the run itself costs from Python can be told apart.
# Debian's python3, with the module built in BUILD/python.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
python=/usr/bin/python3
export PYTHONPATH="$build/python"
run='import esp_efficiency as e; r = e.run(max_diameter=10000, step=0.1); assert r.rows == 100000'
batch="sh -c '\"$build/batch/esp-batch\" --max-diameter 10000 --step 0.1 --format csv >/dev/null'"

echo "== the run from Python (A) against esp-batch (B)"
farm-bench -n 9 --vs "$batch" -- "$python" -c "$run"
echo "== the interpreter and the import alone (A) against esp-batch (B)"
farm-bench -n 9 --vs "$batch" -- "$python" -c 'import esp_efficiency'
