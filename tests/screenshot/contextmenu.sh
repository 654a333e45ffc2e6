#!/usr/bin/env bash
# Starts the window program on a virtual X server, runs the calculation with
# the largest diameter 1 and the step 0.1, opens the table's context menu
# with a right click as a user would, and saves the upper part of the window
# with the menu open (the picture in the README).
#
# Usage: contextmenu.sh PROGRAM OUT.png
# Needs Xvfb (xvfb), xdotool, and import (imagemagick).
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 PROGRAM OUT.png" >&2
  exit 2
fi
program="$(realpath "$1")"
out="$(realpath -m "$2")"
rm -f "$out"

export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI

work="$(mktemp -d)"
pid="" xvfb_pid=""
cleanup() {
  for p in "$pid" "$xvfb_pid"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "contextmenu: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$program" >"$work/program.log" 2>&1 &
pid=$!
wid=""
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || { echo "contextmenu: the program ended" >&2; cat "$work/program.log" >&2; exit 1; }
  for w in $(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null || true); do
    if [[ "$(xdotool getwindowname "$w" 2>/dev/null || true)" == *v1.5 ]]; then
      wid="$w"
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$wid" ] || { echo "contextmenu: no window appeared" >&2; exit 1; }
xdotool windowfocus "$wid" 2>/dev/null || true
sleep 1

# The largest diameter (third edit) and the step (fourth), then Enter.
eval "$(xdotool getwindowgeometry --shell "$wid")"
menubar=$((HEIGHT - 863))
type_into() {  # client x, y, text
  xdotool mousemove $((X + $1)) $((Y + menubar + $2)) click --repeat 3 --delay 80 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 "$3"
}
type_into 55 222 1
type_into 55 302 0.1
xdotool key --clearmodifiers Return
sleep 2

# A right click on a cell of the table.
xdotool mousemove $((X + 210 + 330)) $((Y + menubar + 10 + 80)) click 3
sleep 1
import -window root -crop "880x330+$((X + 205))+$((Y))" +repage -strip "png:$out"
echo "contextmenu: saved $out"
