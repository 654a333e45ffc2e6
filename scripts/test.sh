#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# The same tests built with ASan and UBSan, then the bounded fuzzing of the
# number text and the size analysis (about a minute and a quarter).
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh"
