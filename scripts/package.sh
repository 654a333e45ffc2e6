#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the programs without their tests and
# benchmarks, and makes the Debian package in build-package/. Prints its path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DESP_BUILD_TESTS=OFF -DESP_BUILD_BENCH=OFF "$@"
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack -G DEB)
ls "$build"/esp-efficiency_*.deb
