#!/usr/bin/env bash
# Kāvo launched again on GNOME's compositor (mutter, nested on a virtual X display) comes
# forward: the first launch and the later ones go through `gio launch` of the desktop entry as
# it is installed (its Exec the executable under test), which hands the launch no token. A
# plain window that has the focus covers Kāvo; the later launch ends, and Kāvo's window is in
# front and has the keyboard (the plain window loses the focus, a Space draws a number). A
# minimized Kāvo comes back the same way.
#
# Usage: launch_again_test.sh <kavo>
set -euo pipefail
here=$(dirname "$0")
source "$here/compositor.sh"
start_compositor mutter
kavo=$(session_copy "$1")
plain=$(session_copy "$here/plain_window.py")
work="$session/work"
as_user mkdir "$work" "$XDG_DATA_HOME/applications"
entry="$XDG_DATA_HOME/applications/com.you.kavo.desktop"
sed "s|^Exec=.*|Exec=$kavo|" "$here/../../kavo/packaging/com.you.kavo.desktop" |
  as_user tee "$entry" >/dev/null
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

shot() { as_user import -window root -crop "${layout_width}x$layout_height+0+0" +repage "$1"; }
# The share of white in an area of the output (0-100); Kāvo's page is white, the plain window
# red, mutter's background dark.
white_share() { # <area>
  shot "$work/output.ppm"
  convert "$work/output.ppm" -crop "$1" +repage -colorspace gray -threshold 95% \
    -format '%[fx:int(100*mean)]' info:
}
waits_for() { # <what> <seconds> <command…>: true once the command succeeds, within the time
  local what=$1 deadline=$((SECONDS + $2))
  shift 2
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      fail "$what"
      return 1
    fi
    sleep 0.1
  done
}
kavo_shows() { [ "$(white_share "$title_bar")" -ge 90 ]; }
kavo_hidden() { [ "$(white_share "$title_bar")" -le 10 ]; }
one_instance() { [ "$(pgrep -fc -- "^$kavo" || true)" = 1 ]; }
plain_says() { [ "$(tail -n 1 "$work/plain.out" 2>/dev/null)" = "$1" ]; }
launch() { as_user gio launch "$entry" || fail "gio launch ended with $?"; }

launch
# Kāvo's place: the white rectangle on the dark output, once it has held still.
rect=
for _ in $(seq 300); do
  shot "$work/output.ppm"
  now=$(convert "$work/output.ppm" -colorspace gray -threshold 95% -format '%@' info: 2>/dev/null)
  [ "$now" = "$rect" ] && [ "${now%%x*}" -ge 700 ] && break
  rect=$now
  sleep 0.1
done
IFS='x+' read -r width height x y <<<"$rect"
[ "$width" -ge 700 ] || { echo "FAIL: Kāvo's window did not show ($rect)" >&2; exit 1; }
# Its title bar's strip, left of the buttons, and its number's area.
title_bar="300x16+$((x + 8))+$((y + 8))"
number_area="$((width / 2))x$((height / 3))+$((x + width / 4))+$((y + height / 3))"

as_user_background /usr/bin/python3 "$plain" >"$work/plain.out" 2>"$work/plain.err"
_session_programs+=($!)
waits_for "the plain window takes the focus" 30 plain_says focus-in || { cat "$work/plain.err" "$work/plain.out" >&2; exit 1; }
waits_for "the plain window covers Kāvo" 30 kavo_hidden || true

launch
waits_for "the later launch ends" 15 one_instance || true
waits_for "Kāvo in front after launching it again" 15 kavo_shows || true
waits_for "the plain window loses the focus to Kāvo" 15 plain_says focus-out || true
# The keyboard is Kāvo's: a Space draws a new number (one in a thousand is the same number:
# one more try).
for try in 1 2; do
  shot "$work/before.ppm"
  as_user xdotool key space
  if waits_for "a Space draws a number" 10 eval \
    'shot "$work/after.ppm"; [ "$(compare -metric AE -crop "$number_area" "$work/before.ppm" "$work/after.ppm" null: 2>&1 || true)" != 0 ]' \
    2>/dev/null; then
    break
  fi
  [ "$try" = 2 ] || failures=$((failures - 1))
done

# Minimized (Ctrl+M), and launched again: back, in front.
as_user xdotool key ctrl+m
waits_for "Ctrl+M minimizes Kāvo" 15 kavo_hidden || true
launch
waits_for "a minimized Kāvo back after launching it again" 15 kavo_shows || true
waits_for "one instance" 15 one_instance || true

[ "$failures" -eq 0 ] || exit 1
