#!/usr/bin/env bash
# Runs every measurement of the program's speed and memory, side by side,
# from a built tree (default: build/ at the top of the repository).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
export QT_QPA_PLATFORM=offscreen

echo "== density and interval integral"
"$build/bench/bench_calc" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== sweeps: one core (/1) and every core (/0), whole run and arithmetic alone"
"$build/bench/bench_sweep" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== a study of 1,000 designs on every core against one core"
"$root/bench/study.sh" "$build"
echo "== graph draw of a million rows against the run"
"$build/bench/bench_window"

echo "== start-up to the first activation against a minimal Qt window (20 runs each)"
for program in startup_probe minimal_window; do
  start=$(date +%s.%N)
  for _ in $(seq 20); do "$build/bench/$program" >/dev/null 2>&1; done
  end=$(date +%s.%N)
  echo "$program: $(echo "($end - $start) / 20 * 1000" | bc -l | cut -c1-6) ms per start"
done

# Wall time on a shared machine wanders; the instructions counted by
# callgrind do not, so the same comparison is made in instructions too.
if command -v valgrind >/dev/null; then
  echo "== start-up to the first activation in instructions (callgrind)"
  count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/$1" 2>&1 >/dev/null |
      awk '/Collected/ {print $4}'
  }
  probe=$(count startup_probe)
  minimal=$(count minimal_window)
  echo "startup_probe: $probe, minimal_window: $minimal instructions:" \
    "$(echo "$probe / $minimal" | bc -l | cut -c1-4) times"
fi

echo "== peak memory of esp-batch: a million rows above the stored one-row run, every format"
peak_kb() {
  # shellcheck disable=SC2086
  /usr/bin/time -f "%M" "$build/batch/esp-batch" $1 2>&1 >/dev/null | tail -n 1
}
for format in table csv json; do
  one=$(peak_kb "--format $format")
  million=$(peak_kb "--max-diameter 1000000 --step 1 --format $format")
  echo "$format: one row $one kB, a million rows $million kB peak:" \
    "$(( (million - one) * 1024 / 1000000 )) bytes a row above"
done
