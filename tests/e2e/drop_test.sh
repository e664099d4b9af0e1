#!/usr/bin/env bash
# A link dropped onto the window from another program (a real GTK drag between two clients
# of the display, driven with xdotool) does not navigate it: Kāvo's page and its number stay.
# The link leads nowhere, so that a navigation would show the engine's error page. Runs under
# tests/with-display.sh.
set -uo pipefail
kavo=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/app_driver.sh"
trap 'kill ${app:-} ${source_pid:-} 2>/dev/null; cat "$work/source-err" >&2; rm -rf "$work"' EXIT

start
shot "$work/before.png" "$number_area"
/usr/bin/python3 "$here/drag_source.py" "http://127.0.0.1:1/" >"$work/source" 2>"$work/source-err" &
source_pid=$!
source_shown() { head -n 1 "$work/source" 2>/dev/null; }
deadline=$((SECONDS + 20))
until [ -n "$(source_shown)" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
read -r sx sy <<<"$(source_shown)"
check "the drag source shown" yes "$([ -n "${sx:-}" ] && echo yes || echo no)"
if [ -n "${sx:-}" ]; then
  # Past the drag threshold in small steps, then over the window's middle, where it is let go.
  xdotool mousemove "$sx" "$sy" mousedown 1
  for step in 5 10 20 40 80; do
    xdotool mousemove $((sx + step)) $((sy + step))
    sleep 0.05
  done
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((sx + (X + 400 - sx) * step / 10)) $((sy + (Y + 300 - sy) * step / 10))
    sleep 0.05
  done
  xdotool mouseup 1
  ended_drag() { grep -c '^ended$' "$work/source" 2>/dev/null || true; }
  wait_check "the drag ended" 1 ended_drag
fi
# A navigation would have replaced the page by now: the error page shows within a moment of
# the drag's end, and the shot waits for the area to hold still.
shot "$work/after.png" "$number_area"
check "the number after the drop" same "$(same "$work/before.png" "$work/after.png" number)"
kill "$source_pid" 2>/dev/null
wait "$source_pid" 2>/dev/null
# Closed by the window manager: the keyboard's focus may have gone with the other window.
wmctrl -ic "$window"
ended "closed"

[ "$failures" -eq 0 ]
