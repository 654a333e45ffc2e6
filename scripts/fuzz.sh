#!/usr/bin/env bash
# Builds the fuzz targets of the number text, the size analysis and
# esp-batch's whole command line with clang (libFuzzer, ASan, UBSan) in
# build-asan/ and runs each for a bounded time, FUZZ_SECONDS (default 15; the
# command line three times as long), from its seed corpus in
# tests/fuzz/corpus/. New inputs go to build-asan/corpus/, failing ones to
# build-asan/artifacts/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${FUZZ_SECONDS:-15}"
. "$root/scripts/sanitized-tree.sh"
targets=(parse_real parse_int format_real format_int size_analysis command_line)
# Only the fuzz targets and what they link: the rest of the tree is built and
# tested elsewhere.
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/artifacts" "$build/logs"
failed=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  log="$build/logs/$target.log"
  time="$seconds" timeout=10
  # A whole run of the program takes longer than a number's reading: more
  # time, and a unit may take longer before it counts as a hang.
  if [ "$target" = command_line ]; then time=$((seconds * 3)) timeout=60; fi
  if QT_QPA_PLATFORM=offscreen "$build/tests/fuzz/fuzz_$target" -max_total_time="$time" -timeout="$timeout" -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$log" | cut -d' ' -f2)
    echo "fuzz_$target: $runs runs in $time s ($((runs / time)) a second), no failure"
  else
    echo "fuzz_$target FAILED; its log:" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
done
exit "$failed"
