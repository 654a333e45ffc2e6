#!/usr/bin/env bash
# Starts the window program on a virtual X server, runs the calculation with
# the largest diameter 30 and the step 0.5, opens Design, "Solve for a
# target..." with a click on the menu as a user would, solves for the length
# that reaches a total efficiency of 0.99, waits for the answer and saves the
# dialog (the picture in the README).
#
# Usage: solvedialog.sh PROGRAM OUT.png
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
[ -s "$work/display" ] || { echo "solvedialog: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$program" >"$work/program.log" 2>&1 &
pid=$!
# The program's visible windows whose title ends as given.
find_window() {
  for w in $(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null || true); do
    if [[ "$(xdotool getwindowname "$w" 2>/dev/null || true)" == *"$1" ]]; then
      echo "$w"
      return
    fi
  done
}
wait_window() {  # title's end, what to call it
  local w=""
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { echo "solvedialog: the program ended" >&2; cat "$work/program.log" >&2; exit 1; }
    w="$(find_window "$1")"
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
  echo "solvedialog: no $2 appeared" >&2
  exit 1
}
wid="$(wait_window v1.5 window)"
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
type_into 55 222 30
type_into 55 302 0.5
xdotool key --clearmodifiers Return
sleep 2

# Design, the second title of the menu bar, then its first item.
xdotool mousemove $((X + 62)) $((Y + menubar / 2)) click 1
sleep 1
xdotool key --clearmodifiers Down Return
dialog="$(wait_window "по цели" dialog)"
xdotool windowmove "$dialog" $((X + 120)) $((Y + 60)) 2>/dev/null || true
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 1

# Length is the first choice; Tab twice reaches the target, Enter solves.
xdotool key --clearmodifiers Tab Tab ctrl+a
xdotool type --delay 30 0.99
xdotool key --clearmodifiers Return
sleep 3
import -window "$dialog" +repage -strip "png:$out"
echo "solvedialog: saved $out"
