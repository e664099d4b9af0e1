#!/usr/bin/env bash
# The real executable on a virtual display with a window manager: one undecorated
# 800×600 window titled "kavo" shows the page; a drag moves the bound, which survives a
# restart; the page's close button, and the window manager's close, end the process
# with status 0. Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
source "$(dirname "$0")/../../scripts/display.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

start() {
  "$kavo" >"$work/out" 2>"$work/err" &
  app=$!
  window=$(wait_for_window kavo 30) || { echo "FAIL: no window titled kavo" >&2; exit 1; }
  wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
  eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
}

# Presses in the middle of the window and moves up by <pixels> before the release.
drag_up() {
  local x=$((X + 400)) y=$((Y + 300)) step
  xdotool mousemove "$x" "$y" mousedown 1
  for step in $(seq 5 5 "$1"); do
    xdotool mousemove "$x" $((y - step))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.3
}

# Waits for the app to end and checks how it ended.
ended() { # <how>
  local status=0
  timeout 10 tail --pid="$app" -f /dev/null || check "$1: exit" exited "still running"
  wait "$app" || status=$?
  check "$1: exit status" 0 "$status"
  check "$1: standard output" "" "$(cat "$work/out")"
  check "$1: standard error" "" "$(cat "$work/err")"
}

# The bound as the page stored it, in the persistent data store.
stored_bound() {
  local file
  file=$(find "$XDG_DATA_HOME/com.you.kavo" -name 'orvix_localhost_*.localstorage')
  # The engine may be writing the file: the read waits for its lock (at most 5 s). A file the
  # engine has made but not yet filled has no table: nothing is stored yet.
  sqlite3 -cmd '.timeout 5000' "$file" \
    "select hex(value) from ItemTable where key = 'kavo_max_range'" 2>/dev/null || true
}
utf16_hex() { printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }

start
check "top-level windows" 1 "$(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*' | wc -l)"
check "window title" kavo "$(xdotool getwindowname "$window")"
check "width" 800 "$WIDTH"
check "height" 600 "$HEIGHT"
check "decorations" "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0" \
  "$(xprop -id "$window" _MOTIF_WM_HINTS)"
drag_up 50 # 999 + 50 / 5
xdotool mousemove $((X + 780)) $((Y + 16)) click 1 # the page's close button
ended "close button"
check "bound stored" "$(utf16_hex 1009)" "$(stored_bound)"

start
drag_up 50 # from the restored 1009
wmctrl -ic "$window"
ended "window manager close"
check "bound restored and stored again" "$(utf16_hex 1019)" "$(stored_bound)"

[ "$failures" -eq 0 ]
