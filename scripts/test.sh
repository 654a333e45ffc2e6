#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
# Every source in the one style (a few seconds).
"$root/scripts/format.sh" --check
# Line tables only in the debug information: the same code, a quicker build.
"$root/scripts/build.sh" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
cd "$root/build"
# The README's recipe of Monte Carlo shards joined by GNU parallel and
# --summarize runs as a test, compared with the run in one process: here it
# fails rather than skips when parallel is missing.
export ESP_REQUIRE_PARALLEL=1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# The same tests built with ASan and UBSan, then the bounded fuzzing of the
# number text and the size analysis (about a minute).
"$root/scripts/sanitize.sh"
FUZZ_SECONDS="${FUZZ_SECONDS:-10}" "$root/scripts/fuzz.sh"
