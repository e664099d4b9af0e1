#!/usr/bin/env bash
# What Debian's Orca says of the real executable, read from Orca's own debug file (its
# "SPEECH OUTPUT" lines; no speech synthesizer): started before Kāvo, it speaks each new
# number, drawn by Space, a click or Enter, as the number alone, the number the page shows.
# Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KAVO_TEST_SESSION_BUS:-}" ]; then
  exec env KAVO_TEST_SESSION_BUS=1 dbus-run-session \
    --config-file="$here/../unit/fixtures/dbus/session.conf" -- "$0" "$@"
fi
work=$(mktemp -d)
xprop -root -remove AT_SPI_BUS 2>/dev/null || true
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
source "$here/app_driver.sh"
unset NO_AT_BRIDGE # the display script turns the toolkit's accessibility off
failures=0

# What Orca has said, one utterance a line.
spoken() { grep -a "SPEECH OUTPUT" "$work/debug.txt" 2>/dev/null | sed -E "s/^.*SPEECH OUTPUT: '//; s/'.*//" || true; }
# The numbers it has said, each alone ("417.").
numbers() { spoken | grep -E '^[0-9]+\.$' | tr -d . || true; }
count() { numbers | grep -c . || true; }
# wait_for <seconds> <command> <expected>: until the command prints the expected text. Orca
# writes its debug file in blocks of a few KiB, so what it said last may not be there yet: a
# Shift, which the page ignores, makes it log its key handling and so push the block out.
wait_for() {
  local deadline=$((SECONDS + $1))
  until [ "$($2)" = "$3" ] || [ $SECONDS -ge $deadline ]; do
    xdotool key shift
    sleep 0.3
  done
  [ "$($2)" = "$3" ]
}
said() { spoken | grep -cxF "$1" || true; } # <utterance>: how often it was said
# Whether Orca has registered the last of its event listeners with the accessibility registry.
orca_listening() {
  local bus
  bus=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress | sed -E "s/^\('(.*)',\)$/\1/")
  gdbus call --address "$bus" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/registry \
    --method org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null | grep -c "Window:Destroy" || true
}
said_frame() { said "kavo frame."; }
# The number the page shows, as the accessibility tree holds it.
shown() {
  /usr/bin/python3 "$here/atspi_reader.py" tree | awk -F'\t' '$1 == "live" && $5 ~ /^[0-9]+$/ { print $5 }'
}

orca --replace --debug-file="$work/debug.txt" >/dev/null 2>&1 &
pids+=($!)
deadline=$((SECONDS + 30))
until [ "$(orca_listening)" -gt 0 ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
[ "$(orca_listening)" -gt 0 ] || { echo "FAIL: Orca did not start" >&2; exit 1; }

start
pids+=("$app")
wait_for 20 said_frame 1 || check "Orca names the window" "kavo frame." "$(spoken | tr '\n' '|')"
# The number drawn at load is said when the window had the focus by then: it is given 5 s to
# reach the file, so that it is not taken for the next one. Each draw from here on is said once.
wait_for 5 count 1 || true
expected=$(count)
for draw in space click Return; do
  expected=$((expected + 1))
  case $draw in
  click) xdotool mousemove --window "$window" 400 300 click 1 ;;
  *) xdotool key "$draw" ;;
  esac
  if wait_for 15 count "$expected"; then
    check "the number said after $draw is the one shown" "$(shown)" "$(numbers | tail -n 1)"
  else
    check "a number said after $draw" "$expected numbers" "$(count) numbers: $(spoken | grep -vx "left shift " | tr "\n" "|")"
    expected=$(count)
  fi
done
[ "$failures" -eq 0 ]
