#!/usr/bin/env bash
# Installs everything the program, its tests and its benchmarks need on
# Debian 12. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils fonts-dejavu-core fonts-liberation xdotool imagemagick
  time clang clang-format libclang-rt-14-dev
  help2man man-db appstream desktop-file-utils
  parallel poppler-utils python3
  at-spi2-core python3-pyatspi dbus
  pybind11-dev python3-dev python3-numpy python3-pytest
  python3-nbconvert python3-ipykernel python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
