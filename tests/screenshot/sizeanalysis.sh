#!/usr/bin/env bash
# Starts the window program on a virtual X server, opens Design, Size
# analysis... from the menu as a user would, opens a lab's size analysis
# (a semicolon file with decimal commas, as a spreadsheet saves it) through
# the dialog's "Открыть..." by typing its path into the file dialog, and saves
# the size analysis dialog with its table, fit and probability plot (the
# picture in the README).
#
# Usage: sizeanalysis.sh PROGRAM OUT.png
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
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI QT_QPA_PLATFORMTHEME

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

# A fly ash's analysis as the lab sent it: under 0.5 µm nothing was found and
# everything passes 60 µm, so two points fall outside the probability scale.
cat >"$work/fly-ash.csv" <<'DATA'
Диаметр d;Проход D
мкм;%
0,5;0
1;0,8
2;5,9
3;13,2
5;31,8
7,5;49,1
10;64,2
15;79,3
20;88,6
30;95,0
60;100
DATA

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "sizeanalysis: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$program" >"$work/program.log" 2>&1 &
pid=$!
# The program's window whose name matches, visible.
find_window() {
  for w in $(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null || true); do
    if [[ "$(xdotool getwindowname "$w" 2>/dev/null || true)" == $1 ]]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
wait_window() {  # name pattern
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { echo "sizeanalysis: the program ended" >&2; cat "$work/program.log" >&2; exit 1; }
    find_window "$1" && return 0
    sleep 0.1
  done
  echo "sizeanalysis: no window '$1' appeared" >&2
  exit 1
}
wid="$(wait_window '*v1.5')"
xdotool windowfocus "$wid" 2>/dev/null || true
sleep 1

# The menu bar's second title, Design, then its second item.
eval "$(xdotool getwindowgeometry --shell "$wid")"
menubar=$((HEIGHT - 863))
xdotool mousemove $((X + 62)) $((Y + menubar / 2)) click 1
sleep 0.5
xdotool key --clearmodifiers Down Down Return
dialog="$(wait_window 'Дисперсный состав пыли')"
xdotool windowsize "$dialog" 1000 720
xdotool windowmove "$dialog" 40 40
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 1

# Tab from the table to "Открыть...", Enter, and the path typed into the file dialog.
xdotool key --clearmodifiers Tab Return
files="$(wait_window '*дисперсный состав*')"
xdotool windowfocus "$files" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 "$work/fly-ash.csv"
xdotool key --clearmodifiers Return
sleep 1.5
import -window "$dialog" -strip "png:$out"
echo "sizeanalysis: saved $out"
