#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and starts the window program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/build/mainwindow/esp-efficiency" "$@"
