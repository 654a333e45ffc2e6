#!/usr/bin/env bash
# Formats every C++ source of the repository in place, in the style of
# .clang-format at its top. With --check, changes nothing and fails when a
# file is not so formatted (the test command runs that).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --style=file --dry-run --Werror "${files[@]}"
else
  clang-format --style=file -i "${files[@]}"
fi
