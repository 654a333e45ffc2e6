#!/usr/bin/env bash
# Starts the window program on a virtual X server, runs the default
# calculation by pressing Enter as a user would, and saves what the window
# shows as a PNG and its caption as text.
#
# Usage: run.sh PROGRAM OUT.png [CAPTION.txt]
# Needs Xvfb (xvfb), xdotool, and import and compare (imagemagick).
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 PROGRAM OUT.png [CAPTION.txt]" >&2
  exit 2
fi
program="$(realpath "$1")"
out="$(realpath -m "$2")"
caption_file="$(realpath -m "${3:-${out%.png}.caption.txt}")"

# A failed run must not leave an earlier screenshot to be checked.
rm -f "$out" "$caption_file"

# The tests run the programs offscreen; this one must reach the X server.
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI

work="$(mktemp -d)"
pid=""
xvfb_pid=""
stop() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
stop_session() {
  stop "$pid"
  stop "$xvfb_pid"
  pid="" xvfb_pid=""
}
trap 'stop_session; rm -rf "$work"' EXIT

report() {
  echo "screenshot: $*" >&2
  [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  return 0
}

# Returns 0 with the screenshot saved, 1 on a fault of the program, 2 when the
# X server went wrong (worth another try: other jobs may start servers too).
session() {
  : >"$work/display"
  : >"$work/program.log"
  # The server picks a free display itself and writes its number. No window
  # manager: the window has no frame and the program gives itself the focus.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { report "Xvfb did not start: $(tail -n1 "$work/xvfb.log")"; return 2; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { report "Xvfb gave no display"; return 2; }
  export DISPLAY=":$(head -n1 "$work/display")"

  "$program" >"$work/program.log" 2>&1 &
  pid=$!

  # The first activation appends the version to the caption: once it reads
  # "v1.5" the window is up and has run its start-up steps.
  wid=""
  for _ in $(seq 1 600); do
    if ! kill -0 "$pid" 2>/dev/null; then
      report "the program ended before its window appeared"
      grep -q "could not connect to display" "$work/program.log" && return 2
      return 1
    fi
    for w in $(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null || true); do
      if [[ "$(xdotool getwindowname "$w" 2>/dev/null || true)" == *v1.5 ]]; then
        wid="$w"
        break 2
      fi
    done
    sleep 0.1
  done
  [ -n "$wid" ] || { report "no window with its caption ending in v1.5 appeared"; return 1; }

  xdotool windowfocus "$wid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$wid" ] && break
    sleep 0.1
  done

  capture() {
    import -window "$wid" -strip "png:$1" || { report "import could not capture the window"; return 1; }
  }
  # Pixels that differ between two captures.
  differ() {
    local n
    n="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
    [[ "$n" =~ ^[0-9]+$ ]] && echo "$n" || echo 999999
  }
  capture "$work/before.png" || return 1

  xdotool key --clearmodifiers Return

  # The run changes the window; then it is left alone until two captures in
  # a row are the same but for the blinking text cursor (a few dozen pixels).
  # A window that never changes is saved as it is, for the check to report.
  local previous="" i
  for i in $(seq 1 100); do
    sleep 0.3
    capture "$work/shot$i.png" || return 1
    if [ -n "$previous" ] && (($(differ "$previous" "$work/shot$i.png") <= 64)) &&
      { (($(differ "$work/before.png" "$work/shot$i.png") > 64)) || ((i >= 30)); }; then
      break
    fi
    previous="$work/shot$i.png"
  done
  kill -0 "$pid" 2>/dev/null || { report "the program ended during the run"; return 1; }

  mkdir -p "$(dirname "$out")" "$(dirname "$caption_file")"
  cp "$work/shot$i.png" "$out"
  xdotool getwindowname "$wid" >"$caption_file"
  echo "screenshot: saved $out ($(cat "$caption_file"))"
}

for attempt in 1 2 3; do
  status=0
  session || status=$?
  stop_session
  ((status == 2)) || exit "$status"
  echo "screenshot: X server trouble, trying again ($attempt)" >&2
done
exit 1
