#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
# Every source in the one style (a few seconds).
"$root/scripts/format.sh" --check
echo "test.sh: set up after $SECONDS s"
# Line tables only in the debug information: the same code, a quicker build.
"$root/scripts/build.sh" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
echo "test.sh: built after $SECONDS s"
cd "$root/build"
# The esp-batch guide's recipe of Monte Carlo shards joined by GNU parallel and
# --summarize runs as a test, compared with the run in one process: here it
# fails rather than skips when parallel is missing.
export ESP_REQUIRE_PARALLEL=1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# pytest's closing line, from the Python module's test.
grep -E '^=* ?[0-9]+ passed.* in [0-9.]+s' Testing/Temporary/LastTest.log || true
echo "test.sh: tested after $SECONDS s"
# The same tests built with clang, ASan and UBSan, then the bounded fuzzing
# of the number text, the size analysis and the command line in the same
# tree (about 45 seconds in all: the test command stays within its time).
"$root/scripts/sanitize.sh"
echo "test.sh: sanitized tests after $SECONDS s"
FUZZ_SECONDS="${FUZZ_SECONDS:-5}" "$root/scripts/fuzz.sh"
echo "test.sh: fuzzed after $SECONDS s"
