#!/usr/bin/env bash
# Builds the fuzz targets of the number text and the size analysis with clang
# (libFuzzer, ASan, UBSan) in build-fuzz/ and runs each for a bounded time,
# FUZZ_SECONDS (default 15), from its seed corpus in tests/fuzz/corpus/. New
# inputs go to build-fuzz/corpus/, failing ones to build-fuzz/artifacts/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-15}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DESP_FUZZ=ON -DESP_BUILD_GUI=OFF -DESP_BUILD_TESTS=OFF -DESP_BUILD_BENCH=OFF >/dev/null
targets=(parse_real parse_int format_real format_int size_analysis)
# Only the fuzz targets and what they link: the rest of the tree is built and
# tested elsewhere.
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/artifacts" "$build/logs"
failed=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  log="$build/logs/$target.log"
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$log" | cut -d' ' -f2) runs, no failure"
  else
    echo "fuzz_$target FAILED; its log:" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
done
exit "$failed"
