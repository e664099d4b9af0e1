#!/usr/bin/env bash
# What Orca says of Kāvo, from Orca's own debug file (its "SPEECH OUTPUT" lines; no speech
# synthesizer needed): a private session bus and accessibility bus, Orca started before or
# after Kāvo, then Space, a click on the number, Tab twice (Minimize, Maximize), Space on
# Maximize, Shift+Tab and Tab back to it. Needs Debian's orca; runs on a display of its own:
#
#   tests/with-display.sh tools/accessibility/orca_speech.sh build/kavo/kavo before|after
set -euo pipefail
kavo=$1
order=${2:-before}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ORCA_SPEECH_SESSION:-}" ]; then
  exec env ORCA_SPEECH_SESSION=1 dbus-run-session \
    --config-file="$here/../../tests/unit/fixtures/dbus/session.conf" -- "$0" "$@"
fi
unset NO_AT_BRIDGE
work=$(mktemp -d)
xprop -root -remove AT_SPI_BUS 2>/dev/null || true
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
# Orca's start: its debug file reaches the disk in bursts, so what it has said may show late;
# it is given 8 s to come up.
start_orca() {
  orca --replace --debug-file="$work/debug.txt" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 80); do
    grep -aq "SPEECH OUTPUT: 'Screen reader on.'" "$work/debug.txt" 2>/dev/null && return
    sleep 0.1
  done
}
# Each step then waits for Orca to have read the key, and a moment for what follows it.
said() { cat "$work/debug.txt" 2>/dev/null | grep -ac "KEYBOARD EVENT" || true; }
step() { # <xdotool arguments…>
  local before
  before=$(said)
  xdotool "$@"
  for _ in $(seq 50); do [ "$(said)" -gt "$before" ] && break; sleep 0.1; done
  sleep 1.5 # what a key leads to (a new number, a maximize) is told after the key itself
}
[ "$order" = before ] && start_orca
"$kavo" 2>"$work/kavo.err" &
pids+=($!)
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^kavo$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled kavo" >&2; exit 1; }
sleep 2 # the page's first number
[ "$order" = after ] && start_orca
xdotool windowactivate --sync "$window" 2>/dev/null || true
step key space
step mousemove --window "$window" 400 400 click 1
step key Tab
step key Tab
step key space
step key shift+Tab
step key Tab
grep -a "SPEECH OUTPUT" "$work/debug.txt" | sed -E "s/^.*SPEECH OUTPUT: //; s/\{.*//"
