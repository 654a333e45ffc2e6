#!/usr/bin/env bash
# Closing the program while a solve sweeps a slow dust: the process ends
# soon after, instead of finishing the trial first (with dmax 500 and the
# step 0.0006 a trial has 833,000 rows and takes minutes).
#
# Starts the window program on a virtual X server, types the slow dust,
# opens Design, "Solve for a target...", turns the converged solve off,
# starts the solve, checks that the program is computing, then chooses
# File, Exit and waits for the process to end. Fails when it has not ended
# 30 seconds later, or ends with another status than 0.
#
# Usage: closing.sh PROGRAM LOG
# Needs Xvfb (xvfb) and xdotool.
set -euo pipefail
# shellcheck source=tests/screenshot/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_start closing "$@"

type_into 55 222 500
type_into 55 302 0.0006

# Design, then its first item.
xdotool mousemove $((X + 62)) $((Y + menubar / 2)) click 1
sleep 1
xdotool key --clearmodifiers Down Return
dialog="$(wait_window "Подбор*")"
# Below the main window's menu bar, which File, Exit needs.
xdotool windowmove "$dialog" 650 500 2>/dev/null || true
sleep 1
# The dialog's own points: the converged solve's checkbox, then "Подобрать".
xdotool mousemove --window "$dialog" 18 228 click 1
sleep 0.3
xdotool mousemove --window "$dialog" 50 255 click 1

# CPU seconds the program has used, from /proc.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$pid/stat"; }
sleep 2
before="$(cpu)"
sleep 2
after="$(cpu)"
if ! awk -v a="$before" -v b="$after" 'BEGIN { exit !(b - a > 0.5) }'; then
  echo "closing: the solve is not computing (CPU $before s, then $after s two seconds later)" >&2
  exit 1
fi

# File, then its last item, Exit.
start="$(date +%s.%N)"
xdotool mousemove $((X + 20)) $((Y + menubar / 2)) click 1
sleep 0.5
xdotool key --clearmodifiers Up Return
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "closing: the program still runs 30 seconds after File, Exit" >&2
  exit 1
fi
status=0
wait "$pid" 2>/dev/null || status=$?
pid=""
if ((status != 0)); then
  echo "closing: the program ended with status $status; its log:" >&2
  cat "$work/program.log" >&2
  exit 1
fi
elapsed="$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')"
echo "closing: the program ended ${elapsed} s after File, Exit (with the menu's half second)" | tee "$out"
