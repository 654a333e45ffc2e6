#!/usr/bin/env bash
# Starts the window program on a virtual X server, runs the calculation with
# the largest diameter 1 and the step 0.1, opens the table's context menu
# with a right click as a user would, and saves the upper part of the window
# with the menu open (the picture in docs/window.md).
#
# Usage: contextmenu.sh PROGRAM OUT.png
# Needs Xvfb (xvfb), xdotool, and import (imagemagick).
set -euo pipefail
# shellcheck source=tests/screenshot/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_start contextmenu "$@"

# The largest diameter (third edit) and the step (fourth), then Enter.
type_into 55 222 1
type_into 55 302 0.1
xdotool key --clearmodifiers Return
sleep 2

# A right click on a cell of the table.
xdotool mousemove $((X + 210 + 330)) $((Y + menubar + 10 + 80)) click 3
sleep 1
import -window root -crop "880x330+$((X + 205))+$((Y))" +repage -strip "png:$out"
echo "contextmenu: saved $out"
