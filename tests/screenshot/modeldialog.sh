#!/usr/bin/env bash
# Starts the window program on a virtual X server, opens Design, "Model...",
# types three fields in series 5:300,5:280,5:260, the sneakage as 0,05 (with
# a decimal comma, which the dialog refuses beside the field), the rapping
# 0.1 and a Rosin-Rammler dust d 8 µm, n 1.1, and saves the dialog (the
# picture in docs/window.md).
#
# Usage: modeldialog.sh PROGRAM OUT.png
# Needs Xvfb (xvfb), xdotool, and import (imagemagick).
set -euo pipefail
# shellcheck source=tests/screenshot/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_start modeldialog "$@"

# Design, then its fifth item.
xdotool mousemove $((X + 62)) $((Y + menubar / 2)) click 1
sleep 1
xdotool key --clearmodifiers Down Down Down Down Down Return
dialog="$(wait_window "Модель электрофильтра")"
xdotool windowmove "$dialog" 0 0 2>/dev/null || true
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 1

# The fields' box has the focus; Tab passes to the sneakage, the rapping,
# the dust's kind (Down picks Rosin-Rammler) and its two parts.
xdotool type --delay 30 "5:300,5:280,5:260"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 30 "0,05"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 30 "0.1"
xdotool key --clearmodifiers Tab Down Tab
xdotool type --delay 30 "8"
xdotool key --clearmodifiers Tab
xdotool type --delay 30 "1.1"
sleep 1
import -window "$dialog" +repage -strip "png:$out"
echo "modeldialog: saved $out"
