#!/usr/bin/env bash
# One instance per session on a Wayland compositor (headless sway) with a private session
# bus: a later launch ends at once with status 0, one window stays, and the running instance
# asks the compositor to activate its window with the token the later launch was given (as
# XDG_ACTIVATION_TOKEN, or as DESKTOP_STARTUP_ID, which launchers there fill with the token).
# The compositor's answer to a token of this test's making is not read: only a launcher's
# own token would be honoured. Read from the compositor's tree and from the requests the app
# makes of it, which the app's Wayland library writes on standard error when asked to.
# Usage: single_instance_wayland_test.sh <kavo>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wayland/compositor.sh"
start_compositor sway
kavo=$(session_copy "$1")
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# The session bus, the session user's: the tests' private bus, listening in the session.
sed "s|<listen>.*</listen>|<listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>|" \
  "$here/../unit/fixtures/dbus/session.conf" | as_user tee "$session/bus.conf" >/dev/null
as_user_background dbus-daemon --config-file="$session/bus.conf" --nofork 2>/dev/null
bus=$!
app=
trap 'kill $app $bus 2>/dev/null; stop_compositor' EXIT
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break || sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"

windows() { as_user swaymsg -t get_tree -r | jq '[.. | objects | select(.app_id? == "com.you.kavo")] | length'; }
wait_check() { # <what> <expected> <command…>: at most 10 s
  local what=$1 expected=$2 seen
  shift 2
  for _ in $(seq 100); do
    seen=$("$@")
    [ "$seen" = "$expected" ] && break
    sleep 0.1
  done
  check "$what" "$expected" "$seen"
}
# Whether the running instance asked to activate its window with <token>.
activated_with() { grep -qF "activate(\"$1\", wl_surface@" "$session/first.err" && echo yes || echo no; }

as_user_background env WAYLAND_DEBUG=client "$kavo" >"$session/first.out" 2>"$session/first.err"
app=$!
wait_check "the first instance's window" 1 windows

for given in XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID; do
  token="kavo-test-token-$given-$$"
  status=0
  as_user timeout 10 env "$given=$token" "$kavo" >"$session/later.out" 2>"$session/later.err" ||
    status=$?
  check "$given: the later launch's exit status" 0 "$status"
  check "$given: its standard output" "" "$(cat "$session/later.out")"
  check "$given: its standard error" "" "$(cat "$session/later.err")"
  wait_check "$given: the window activated with the launch's token" yes activated_with "$token"
  check "$given: one window" 1 "$(windows)"
done

as_user swaymsg '[app_id="com.you.kavo"] kill' >/dev/null
status=0
timeout 10 tail --pid="$app" -f /dev/null || check "the first instance: exit" exited running
wait "$app" || status=$?
check "the first instance: exit status" 0 "$status"
check "the first instance: standard output" "" "$(cat "$session/first.out")"

[ "$failures" -eq 0 ]
