#!/usr/bin/env bash
# The real executable as a screen reader meets it, read through AT-SPI on a private
# accessibility bus: the three title-bar buttons by role and name (Restore for Maximize
# while the window is maximized), and usable by their action; the number as a polite live
# region, a new number announced alone, never the page around it; the range label read
# while it shows, from its first showing on. Runs under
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

watch() { # <seconds>: starts a watcher; `watched` waits for it and keeps what it heard
  reader watch "$1" >"$work/announced" &
  watcher=$!
  for _ in $(seq 50); do grep -q watching "$work/announced" && break || sleep 0.1; done
}
watched() {
  wait "$watcher" || check "the watcher" ended failed
  announced=$(grep -a '^announce' "$work/announced" || true)
}
# The live regions of a tree, any number written as <number>.
live_regions() { grep '^live' <<<"$1" | sed -E 's/\t[0-9]+$/\t<number>/'; }
live_regions_now() { live_regions "$(reader tree)"; }
# Whether the tree reads the label shown, with a bound above 999.
label_read() {
  grep -qP '^live\tpolite\ttrue\tsection\t0 - 1\d\d\d$' <<<"$(reader tree)" && echo yes || echo no
}
label_hidden=$(printf 'live\tpolite\ttrue\tsection\t%s\n' '<number>' '')

start
# A reader that meets the page with the label hidden hears the label's first showing (this
# engine reports a change only in a part of the tree a reader has already seen).
watch 2
xdotool key Up
watched
check "the label's first showing announced with the bound, read whole" yes \
  "$(grep -qxP 'announce\tpolite\ttrue\tsection\t0 - 1000' <<<"$announced" && echo yes || echo no)"
check "nothing announced but the label" "" \
  "$(grep -vP '^announce\tpolite\ttrue\tsection\t0 - \d+$' <<<"$announced" || true)"

# With the label hidden again, the tree holds the number's region and the label's, empty.
# A live region is a section of the page, not the page itself (the document).
wait_check "the label hidden again" "$label_hidden" live_regions_now
tree=$(reader tree)
check "buttons by role and name" "$(printf 'button\t%s\n' Minimize Maximize Close)" \
  "$(grep '^button' <<<"$tree")"
check "two live regions, polite, read whole: a number, and the hidden label's, empty" \
  "$label_hidden" "$(live_regions "$tree")"

# What is announced: a new number, alone.
watch 3
xdotool key space
watched
check "a new number announced politely, read whole" yes \
  "$(grep -qP '^announce\tpolite\ttrue\tsection\t\d+$' <<<"$announced" && echo yes || echo no)"
check "nothing announced but the number" "" \
  "$(grep -vP '^announce\tpolite\ttrue\tsection\t\d+$' <<<"$announced" || true)"

# Held, an arrow keeps the label shown: the tree reads it, and its changes are announced.
xdotool keydown Up
wait_check "the shown label is read" yes label_read
watch 1.5
watched
xdotool keyup Up
check "the label announced with the bound as it moves" yes \
  "$(grep -qP '^announce\tpolite\ttrue\tsection\t0 - 1\d\d\d$' <<<"$announced" && echo yes || echo no)"
check "nothing announced but the label" "" \
  "$(grep -vP '^announce\tpolite\ttrue\tsection\t0 - \d+$' <<<"$announced" || true)"
wait_check "the hidden label is read as nothing" "$label_hidden" live_regions_now

# The buttons do what they say when a screen reader presses them.
maximized() { xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_HORZ && echo yes || echo no; }
buttons() { reader tree | grep '^button' | cut -f2 | tr '\n' ' '; }
reader press Maximize
wait_check "Maximize pressed: maximized" yes maximized
wait_check "maximized: the button is named Restore" "Minimize Restore Close " buttons
reader press Restore
wait_check "Restore pressed: restored" no maximized
wait_check "restored: the button is named Maximize again" "Minimize Maximize Close " buttons
reader press Minimize
wait_check "Minimize pressed: iconic" Iconic \
  sh -c "xprop -id $window WM_STATE | sed -n 's/.*window state: //p'"
wmctrl -ia "$window"
reader press Close
ended "Close pressed"

[ "$failures" -eq 0 ]
