#!/usr/bin/env bash
# The app as a user starts it, run natively or by a launcher ("arch -x86_64": the Intel slice
# under Rosetta): it owns one 800x600 window, its page draws the number there, and it quits with
# status 0 through the Quit item of its menu, as a user quits it. The window alone proves
# nothing (it is shown after half a second whether the page loaded or not): the check waits for
# a capture of it to hold more than the background (window_drawn.py).
#
# Usage: launch_check.sh <kavo.app> [launcher...]
set -euo pipefail
app=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
capture="${RUNNER_TEMP:-/tmp}/kavo-window-$$.png"

# arch(1) executes the program in its own process: $! is the app's.
"$@" "$app/Contents/MacOS/kavo" &
pid=$!
# Whatever step fails, the app does not outlive the check.
trap 'kill "$pid" 2>/dev/null || true' EXIT

# Core Graphics answers a CFArray: it is made an object before it is unwrapped.
windows() {
  osascript -l JavaScript -e "
    ObjC.import('CoreGraphics');
    const list = ObjC.castRefToObject(\$.CGWindowListCopyWindowInfo(
      \$.kCGWindowListOptionOnScreenOnly, \$.kCGNullWindowID));
    ObjC.deepUnwrap(list)
      .filter(w => w.kCGWindowOwnerPID === $pid && w.kCGWindowLayer === 0)
      .map(w => w.kCGWindowNumber + ' ' + w.kCGWindowBounds.Width + 'x' + w.kCGWindowBounds.Height)
      .join('\n');
  "
}

found=""
for _ in $(seq 1 60); do
  found=$(windows)
  [ -n "$found" ] && break
  sleep 0.5
done
echo "windows (number, size): ${found:-none}"
[ "$(wc -l <<<"$found")" -eq 1 ] && [ "${found#* }" = "800x600" ] ||
  { echo "kavo shows no single 800x600 window" >&2; exit 1; }
number=${found%% *}

drawn=1
for _ in $(seq 1 60); do
  screencapture -x -o -l "$number" "$capture"
  drawn=0
  python3 "$here/window_drawn.py" "$capture" || drawn=$?
  [ "$drawn" -eq 1 ] || break
  sleep 0.5
done
[ "$drawn" -eq 0 ] || { echo "the page drew nothing in the window" >&2; exit 1; }

osascript -e "tell application \"System Events\" to click menu item \"Quit kavo\" of menu 1 \
  of menu bar item \"kavo\" of menu bar 1 of (first process whose unix id is $pid)"
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
status=0
kill -0 "$pid" 2>/dev/null && { echo "kavo did not quit" >&2; exit 1; }
wait "$pid" || status=$?
trap - EXIT
echo "exit status: $status"
[ "$status" -eq 0 ]
