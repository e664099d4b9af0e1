#!/usr/bin/env bash
# One instance per session: a later launch of the real executable, on a private session bus,
# raises and focuses the running window (from the Dock, from under another window, with the
# launch's startup id) and ends at once with status 0, leaving one window whose number and
# bound are as they were. Without a session bus a launch runs on its own; once the first
# instance has ended, the next launch is the first again. Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
here=$(cd "$(dirname "$0")" && pwd)
# Its own session bus, on which nothing starts on demand.
if [ -z "${KAVO_TEST_SESSION_BUS:-}" ]; then
  exec env KAVO_TEST_SESSION_BUS=1 dbus-run-session \
    --config-file="$here/../unit/fixtures/dbus/session.conf" -- "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill ${app:-} ${other:-} ${alone:-} ${during:-} 2>/dev/null || true; rm -rf "$work"' EXIT
source "$here/app_driver.sh"

# A later launch: it must end by itself, with 0 and without a word.
later_launch() { # <what> [NAME=value…]
  local what=$1 status=0
  shift
  timeout 10 env "$@" "$kavo" >"$work/later-out" 2>"$work/later-err" || status=$?
  check "$what: the later launch's exit status" 0 "$status"
  check "$what: its standard output" "" "$(cat "$work/later-out")"
  check "$what: its standard error" "" "$(app_errors "$work/later-err")"
}
hex_id() { printf '0x%x' "$1"; }
windows() { xdotool search --onlyvisible --name '^kavo$' 2>/dev/null | wc -l; }
active() { xprop -root _NET_ACTIVE_WINDOW | grep -oE '0x[0-9a-f]+$'; }
topmost() { xprop -root _NET_CLIENT_LIST_STACKING | grep -oE '0x[0-9a-f]+$'; }
wm_state() { xprop -id "$window" WM_STATE | sed -n 's/.*window state: //p'; }

start
ours=$(hex_id "$window")
# A bound of the running page's own, in memory and stored (999 up by three).
xdotool key Up Up Up
wait_check "the bound stored before any later launch" "$(utf16_hex 1002)" stored_bound
shot "$work/number.png" "$number_area"

# From the Dock: the iconified window comes back, focused.
xdotool windowminimize "$window"
wait_check "minimized first" Iconic wm_state
later_launch "minimized"
wait_check "minimized: the window shown again" Normal wm_state
wait_check "minimized: the window focused" "$ours" active
check "minimized: one window" 1 "$(windows)"

# From under another window that has the focus, with the startup id a launcher gives (its
# timestamp after _TIME): raised above it and focused, the id taken up by the app.
xmessage -geometry 900x700+0+0 "above kavo" 2>/dev/null &
other=$!
focused_elsewhere() { [ "$(active)" != "$ours" ] && echo yes || echo no; }
wait_check "another window focused first" yes focused_elsewhere
startup_id="kavo-test-$$_TIME$(date +%s)"
later_launch "under another window" DESKTOP_STARTUP_ID="$startup_id"
wait_check "under another window: raised above it" "$ours" topmost
wait_check "under another window: focused" "$ours" active
leader=$(xprop -id "$window" WM_CLIENT_LEADER | grep -oE '0x[0-9a-f]+$')
check "under another window: the launch's startup id taken up" "\"$startup_id\"" \
  "$(xprop -id "$leader" _NET_STARTUP_ID | sed 's/.* = //')"
check "under another window: one window" 1 "$(windows)"
kill "$other"

# A bus client's Activate with a startup id no launcher makes (20 MB): answered, and the app
# runs on, its window shown as by any launch.
huge_status=0
/usr/bin/python3 - <<'PY' || huge_status=$?
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
data = {"desktop-startup-id": GLib.Variant("s", "x" * (20 << 20))}
bus.call_sync("com.you.kavo", "/com/you/kavo", "org.freedesktop.Application", "Activate",
              GLib.Variant("(a{sv})", (data,)), None, Gio.DBusCallFlags.NONE, 20000, None)
PY
check "a 20 MB startup id: Activate answered" 0 "$huge_status"
check "a 20 MB startup id: the app runs on" running "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)"
check "a 20 MB startup id: one window" 1 "$(windows)"

# The running page kept its state: the same number, and the bound it had moves on from there.
shot "$work/number-after.png" "$number_area"
check "the number drawn before the later launches" same \
  "$(same "$work/number.png" "$work/number-after.png" number)"
check "the bound stored, unchanged" "$(utf16_hex 1002)" "$(stored_bound)"
xdotool key Up
wait_check "the bound in memory, moved on by one" "$(utf16_hex 1003)" stored_bound

# No session bus: a launch runs on its own, with a window of its own.
env -u DBUS_SESSION_BUS_ADDRESS "$kavo" >"$work/alone-out" 2>"$work/alone-err" &
alone=$!
wait_check "without a session bus: a window of its own" 2 windows
second=$(xdotool search --onlyvisible --name '^kavo$' | grep -vxF "$window" | head -n 1)
wmctrl -ic "$second"
status=0
timeout 10 tail --pid="$alone" -f /dev/null || {
  check "without a session bus: exit" exited running
  kill "$alone" 2>/dev/null || true # the suite fails, it does not wait for good
}
wait "$alone" || status=$?
check "without a session bus: exit status" 0 "$status"
check "without a session bus: standard error" "" "$(cat "$work/alone-err")"

# The first instance ends; the name goes with it, and the next launch is the first again.
wmctrl -ic "$window"
ended "first instance closed"
start
check "after the first ended: the next launch runs, one window" 1 "$(windows)"
wmctrl -ic "$window"
ended "next first instance closed"

# A launch while the first quits, its page too busy to answer (its web process stopped: the
# quit waits up to 3 s for it): the launch runs on its own and its window stays once the
# first has gone. 0.8 s is the launch's moment within that wait, not a wait for a state.
web_process() { # <pid>
  local child
  for child in $(pgrep -P "$1"); do
    [ "$(ps -o comm= -p "$child")" = WebKitWebProces ] && echo "$child"
    web_process "$child"
  done
}
start
web=$(web_process "$app" || true)
check "busy quit: the web process found" yes "$([ -n "$web" ] && echo yes || echo no)"
[ -z "$web" ] || kill -STOP $web
xdotool key ctrl+q
sleep 0.8
"$kavo" >"$work/during-out" 2>"$work/during-err" &
during=$!
ended "busy quit: the first instance"
[ -z "$web" ] || kill -CONT $web 2>/dev/null || true
# Counted without failing while there is none yet: the wait goes on.
shown() { xdotool search --onlyvisible --name '^kavo$' 2>/dev/null | wc -l || true; }
wait_check "busy quit: the launch during it shows a window" 1 shown
check "busy quit: the launch during it runs" running \
  "$(kill -0 "$during" 2>/dev/null && echo running || echo ended)"
window=$(xdotool search --onlyvisible --name '^kavo$' 2>/dev/null | head -n 1 || true)
[ -z "$window" ] || wmctrl -ic "$window"
status=0
timeout 10 tail --pid="$during" -f /dev/null || {
  check "busy quit: the launch's exit" exited running
  echo "the launch's standard error: $(cat "$work/during-err")" >&2
  kill "$during" 2>/dev/null || true
}
wait "$during" || status=$?
check "busy quit: the launch's exit status" 0 "$status"
check "busy quit: the launch's standard error" "" "$(app_errors "$work/during-err")"

[ "$failures" -eq 0 ]
