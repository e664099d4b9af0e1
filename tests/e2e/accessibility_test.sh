#!/usr/bin/env bash
# The real executable as a screen reader meets it, read through AT-SPI on a private
# accessibility bus: the three title-bar buttons by role and name, and usable by their
# action; the number as the one polite live region, a new number announced alone, never
# the page around it; the range label read while it shows. Runs under
# tests/with-display.sh.
set -euo pipefail
kavo=$1
here=$(cd "$(dirname "$0")" && pwd)
# Its own session bus, on which nothing starts on demand; the accessibility bus is
# started below, as a desktop session starts it.
if [ -z "${KAVO_TEST_SESSION_BUS:-}" ]; then
  exec env KAVO_TEST_SESSION_BUS=1 dbus-run-session \
    --config-file="$here/../unit/fixtures/dbus/session.conf" -- "$0" "$@"
fi
work=$(mktemp -d)
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus_launcher=$!
trap 'kill $bus_launcher 2>/dev/null || true; rm -rf "$work"' EXIT
source "$here/app_driver.sh"
unset NO_AT_BRIDGE # the display script turns the toolkit's accessibility off
reader() { /usr/bin/python3 "$here/atspi_reader.py" "$@"; }

start
# Once the first number is in, the tree holds it; the label is hidden, so out of the tree.
# A live region is a section of the page, not the page itself (the document).
tree=$(reader tree)
check "buttons by role and name" "$(printf 'button\t%s\n' Minimize Maximize Close)" \
  "$(grep '^button' <<<"$tree")"
check "one live region, polite, read whole, holding a number" yes \
  "$(grep '^live' <<<"$tree" | grep -qxP 'live\tpolite\ttrue\tsection\t\d+' &&
    [ "$(grep -c '^live' <<<"$tree")" = 1 ] && echo yes || echo no)"

# What is announced: a new number, alone.
watch() { # <seconds>: starts a watcher; `watched` waits for it and keeps what it heard
  reader watch "$1" >"$work/announced" &
  watcher=$!
  for _ in $(seq 50); do grep -q watching "$work/announced" && break || sleep 0.1; done
}
watched() {
  wait "$watcher" || check "the watcher" ended failed
  announced=$(grep -a '^announce' "$work/announced" || true)
}
watch 3
xdotool key space
watched
check "a new number announced politely, read whole" yes \
  "$(grep -qP '^announce\tpolite\ttrue\tsection\t\d+$' <<<"$announced" && echo yes || echo no)"
check "nothing announced but the number" "" \
  "$(grep -vP '^announce\tpolite\ttrue\tsection\t\d+$' <<<"$announced" || true)"

# Held, an arrow keeps the label shown: the tree reads it, and its changes are announced
# (this engine reports a change only in a part of the tree a reader has already seen, so
# the label's first showing goes unheard until the reader looks at the page again).
xdotool keydown Up
sleep 0.5
tree=$(reader tree)
check "the shown label is read" yes \
  "$(grep -qP '^live\tpolite\ttrue\tsection\t0 - 10\d\d$' <<<"$tree" && echo yes || echo no)"
watch 1.5
watched
xdotool keyup Up
check "the label announced with the bound as it moves" yes \
  "$(grep -qP '^announce\tpolite\ttrue\tsection\t0 - 1\d\d\d$' <<<"$announced" && echo yes || echo no)"
check "nothing announced but the label" "" \
  "$(grep -vP '^announce\tpolite\ttrue\tsection\t0 - \d+$' <<<"$announced" || true)"
sleep 2
check "the hidden label leaves the tree" 1 "$(grep -c '^live' <<<"$(reader tree)")"

# The buttons do what they say when a screen reader presses them.
maximized() { xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_HORZ && echo yes || echo no; }
reader press Maximize
wait_check "Maximize pressed: maximized" yes maximized
reader press Maximize
wait_check "Maximize pressed again: restored" no maximized
reader press Minimize
wait_check "Minimize pressed: iconic" Iconic \
  sh -c "xprop -id $window WM_STATE | sed -n 's/.*window state: //p'"
wmctrl -ia "$window"
reader press Close
ended "Close pressed"

[ "$failures" -eq 0 ]
