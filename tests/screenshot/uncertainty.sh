#!/usr/bin/env bash
# Starts the window program on a virtual X server, runs the calculation with
# the largest diameter 20 and the step 0.5, opens Design, "Uncertainty...",
# lets Kw vary uniformly about the window's 0.5, gives an inlet loading of 5
# g/m³ and a limit of 4400 mg/m³, runs 1000 samples and saves the dialog
# (the picture in docs/window.md).
#
# Usage: uncertainty.sh PROGRAM OUT.png
# Needs Xvfb (xvfb), xdotool, and import (imagemagick).
set -euo pipefail
# shellcheck source=tests/screenshot/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_start uncertainty "$@"

type_into 55 222 20
type_into 55 302 0.5
xdotool key --clearmodifiers Return
sleep 2

# Design, then its fourth item.
xdotool mousemove $((X + 62)) $((Y + menubar / 2)) click 1
sleep 1
xdotool key --clearmodifiers Down Down Down Down Return
dialog="$(wait_window "Неопределенность*")"
xdotool windowmove "$dialog" 0 0 2>/dev/null || true
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 1

# The first input's kind has the focus; Kw's is the eighth. Down picks the
# uniform distribution about the window's text; Tab passes its two numbers,
# the inlet's kind and the converge box to the inlet loading and the limit;
# Enter runs.
xdotool key --clearmodifiers Tab Tab Tab Tab Tab Tab Tab Down
xdotool key --clearmodifiers Tab Tab Tab Tab Tab
xdotool type --delay 30 5
xdotool key --clearmodifiers Tab
xdotool type --delay 30 4400
xdotool key --clearmodifiers Return
sleep 8
import -window "$dialog" +repage -strip "png:$out"
echo "uncertainty: saved $out"
