#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ (with the fuzz targets, which share its libraries) and runs
# them there. Any report fails its test: undefined behaviour aborts, and leak
# detection stays on (Qt's offscreen platform needs no suppression).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/sanitized-tree.sh"
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 900
