#!/usr/bin/env bash
# Starts the window program on a virtual X server, opens Design, Size
# analysis... from the menu as a user would, opens a lab's size analysis
# (a semicolon file with decimal commas, as a spreadsheet saves it) through
# the dialog's "Открыть..." by typing its path into the file dialog, and saves
# the size analysis dialog with its table, fit and probability plot (the
# picture in docs/window.md).
#
# Usage: sizeanalysis.sh PROGRAM OUT.png
# Needs Xvfb (xvfb), xdotool, and import (imagemagick).
set -euo pipefail
# shellcheck source=tests/screenshot/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_start sizeanalysis "$@"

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

# The menu bar's second title, Design, then its second item.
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
