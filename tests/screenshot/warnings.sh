#!/usr/bin/env bash
# Starts the window program on a virtual X server, types 0,5 into Kw (a
# decimal comma, as a Russian keyboard writes it) and a coarse step, presses
# Enter and saves the window with the line of the run's warnings below its
# controls (the picture in docs/window.md).
#
# Usage: warnings.sh PROGRAM OUT.png
# Needs Xvfb (xvfb), xdotool, and import (imagemagick).
set -euo pipefail
# shellcheck source=tests/screenshot/xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_start warnings "$@"

# Kw (the edit at 190, 610) and the step (the fourth edit), then Enter.
type_into 235 622 0,5
type_into 55 302 1
xdotool key --clearmodifiers Return
sleep 2
import -window "$wid" +repage -strip "png:$out"
echo "warnings: saved $out"
