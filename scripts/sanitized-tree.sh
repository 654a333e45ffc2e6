#!/usr/bin/env bash
# Configures build-asan/: every library, test and fuzz target built with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer, so that the
# sanitized tests and the fuzzing share one build of the libraries. Sourced
# by sanitize.sh and fuzz.sh; sets $build.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
# A tree configured with another compiler cannot be switched in place.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# -O1 -g1 builds in about 60% of the time of -O2 -g with the same reports;
# without NDEBUG, so that the assertions run too.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
  -DCMAKE_CXX_COMPILER=clang++ -DESP_SANITIZE=ON -DESP_FUZZ=ON -DESP_BUILD_GUI=ON -DESP_BUILD_TESTS=ON \
  -DESP_BUILD_BENCH=OFF >/dev/null
