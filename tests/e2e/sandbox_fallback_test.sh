#!/usr/bin/env bash
# Where the engine's sandbox cannot come up as the engine sets it up, Kāvo starts without the
# part that fails and says so in one line, instead of dying at its first web process: in a
# container as Docker makes one (its own mount and process namespaces, /proc/keys and
# /proc/timer_list masked by bind mounts, run as nobody), where bubblewrap cannot mount proc,
# and with a session bus that names an accessibility bus whose socket folder is gone. Runs
# under tests/with-display.sh, as root.
set -uo pipefail
kavo=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: making the container needs root" >&2
  exit 77
fi
# Its own session bus, on which nothing starts on demand.
if [ -z "${KAVO_TEST_SESSION_BUS:-}" ]; then
  exec env KAVO_TEST_SESSION_BUS=1 dbus-run-session \
    --config-file="$here/../unit/fixtures/dbus/session.conf" -- "$0" "$@"
fi
work=$(mktemp -d)
source "$here/app_driver.sh"
trap 'kill ${app:-} ${launcher:-} 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

# Starts <command…> in the background, waits for the page, closes the window, and checks
# the exit and that standard error is the one line <line>.
shows_page() { # <what> <line> <command…>
  local what=$1 line=$2
  shift 2
  xdotool mousemove 5 5
  "$@" >"$work/out" 2>"$work/err" &
  app=$!
  if find_window; then
    wait_for_page "$window" "$work/page.png" 30 || check "$what: page painted" yes no
    wmctrl -ic "$window"
  else
    check "$what: a window" shown none
  fi
  local status=0
  timeout 10 tail --pid="$app" -f /dev/null || check "$what: exit" exited "still running"
  wait "$app" || status=$?
  check "$what: exit status" 0 "$status"
  check "$what: standard output" "" "$(cat "$work/out")"
  check "$what: standard error" "$line" "$(app_errors "$work/err")"
}

# The container, with a home of nobody's own; the display's socket is reachable as it is.
home=$work/nobody
mkdir -p "$home"
chown nobody "$home"
container() {
  unshare -m -p -f --mount-proc sh -c '
    mount --bind /dev/null /proc/keys && mount --bind /dev/null /proc/timer_list &&
    exec runuser -u nobody -- env -i DISPLAY="$DISPLAY" HOME="$1" XDG_RUNTIME_DIR="$1" \
      PATH=/usr/bin:/bin "$2"' container "$home" "$kavo"
}
shows_page "in a container" \
  "orvix: the web process runs without its sandbox: bubblewrap cannot set it up here (bwrap: Can't mount proc on /proc: Operation not permitted)" \
  container

# The accessibility bus started in a runtime folder that is then removed: the session bus
# still names it.
runtime=$work/runtime
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR=$runtime /usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
address="" deadline=$((SECONDS + 10))
while [ -z "$address" ] && [ $SECONDS -lt $deadline ]; do
  address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress 2>/dev/null | sed -nE "s/^\('(.*)',\)$/\1/p")
  [ -n "$address" ] || sleep 0.1
done
check "the accessibility bus started" yes "$([ -n "$address" ] && echo yes || echo no)"
rm -rf "$runtime"
shows_page "with a stale accessibility bus" \
  "orvix: the web process runs without the accessibility bus: its socket's folder is gone ($address)" \
  "$kavo"

[ "$failures" -eq 0 ]
