#!/usr/bin/env bash
# Starts the window program on a virtual X server, runs the calculation with
# the largest diameter 30 and the step 0.5, opens Design, "Solve for a
# target..." with a click on the menu as a user would, solves for the length
# that reaches a total efficiency of 0.99, waits for the answer and saves the
# dialog (the picture in docs/window.md).
#
# Usage: solvedialog.sh PROGRAM OUT.png
# Needs Xvfb (xvfb), xdotool, and import (imagemagick).
set -euo pipefail
# shellcheck source=tests/screenshot/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_start solvedialog "$@"

# The largest diameter (third edit) and the step (fourth), then Enter.
type_into 55 222 30
type_into 55 302 0.5
xdotool key --clearmodifiers Return
sleep 2

# Design, the second title of the menu bar, then its first item.
xdotool mousemove $((X + 62)) $((Y + menubar / 2)) click 1
sleep 1
xdotool key --clearmodifiers Down Return
dialog="$(wait_window "*по цели")"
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
