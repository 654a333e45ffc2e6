# Sourced by the screenshot scripts: the window program on a virtual X
# server, and the ways to reach its windows as a user would.
#
# xsession_start NAME PROGRAM OUT.png   (the script's name, for its messages)
#   sets program, out (removed first) and work (a folder removed at exit),
#   starts Xvfb and the program on it, waits for the main window and gives
#   wid, its place X, Y and HEIGHT, and menubar, the menu bar's height.
# find_window PATTERN, wait_window PATTERN: a visible window of the program
#   whose title matches the glob PATTERN (wait_window gives up after a minute).
# type_into X Y TEXT: a triple click at the client point X, Y, then TEXT
#   typed over what the box held.

xsession_start() {
  if (($# != 3)); then
    echo "usage: $0 PROGRAM OUT.png" >&2
    exit 2
  fi
  xsession_name="$1"
  program="$(realpath "$2")"
  out="$(realpath -m "$3")"
  rm -f "$out"

  export QT_QPA_PLATFORM=xcb
  unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI QT_QPA_PLATFORMTHEME

  work="$(mktemp -d)"
  pid="" xvfb_pid=""
  trap xsession_cleanup EXIT

  # A program that cannot reach a new server is started once more on a
  # fresh one, with the first attempt's logs shown: the server, not the
  # program, has been seen to fail there now and then.
  for attempt in 1 2; do
    if xsession_try; then break; fi
    echo "$xsession_name: attempt $attempt: the program ended before its window; its log, then the server's:" >&2
    cat "$work/program.log" "$work/xvfb.log" >&2
    xsession_cleanup_processes
    ((attempt < 2)) || exit 1
  done
  xdotool windowfocus "$wid" 2>/dev/null || true
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The client area (863 high) lies between the menu bar and the line of
  # the run's warnings (24 high).
  menubar=$((HEIGHT - 863 - 24))
}

# Xvfb and the program on it; gives wid, or fails when the program ends
# before its main window appears.
xsession_try() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "$xsession_name: Xvfb gave no display" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  # The server answers before the program starts.
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || return 1
    wid="$(find_window '*v1.5')" && return 0
    sleep 0.1
  done
  echo "$xsession_name: no main window appeared" >&2
  exit 1
}

xsession_cleanup_processes() {
  for p in "$pid" "$xvfb_pid"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
}

xsession_cleanup() {
  xsession_cleanup_processes
  rm -rf "$work"
}

find_window() {
  for w in $(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null || true); do
    # shellcheck disable=SC2053
    if [[ "$(xdotool getwindowname "$w" 2>/dev/null || true)" == $1 ]]; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

wait_window() {
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || {
      echo "$xsession_name: the program ended" >&2
      cat "$work/program.log" >&2
      echo "$xsession_name: the X server's log:" >&2
      cat "$work/xvfb.log" >&2
      exit 1
    }
    find_window "$1" && return 0
    sleep 0.1
  done
  echo "$xsession_name: no window '$1' appeared" >&2
  exit 1
}

type_into() {
  xdotool mousemove $((X + $1)) $((Y + menubar + $2)) click --repeat 3 --delay 80 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 "$3"
}
