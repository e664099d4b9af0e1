#!/usr/bin/env bash
# The undecorated window keeps the desktop's drop shadow, seen on screen under GNOME's mutter:
# as a Wayland compositor (nested on a virtual X display), where the toolkit draws the shadow,
# and as a compositing X11 window manager, which draws it itself. The window's content, the
# white rectangle of the page on the dark desktop, is 800 × 600; just below it the desktop is
# darker than farther down, and beside it darker than farther out.
#
# Usage: shadow_test.sh <wayland|x11> <kavo>
set -euo pipefail
here=$(dirname "$0")
source "$here/compositor.sh"
case $1 in
  wayland)
    start_compositor mutter
    ;;
  x11)
    # The same session as for the Wayland compositor, with mutter managing the X display
    # itself instead of drawing a nested output into it.
    start_compositor mutter
    for pid in "${_session_programs[@]: -1}"; do kill "$pid" && wait "$pid" 2>/dev/null || true; done
    unset '_session_programs[-1]'
    unset WAYLAND_DISPLAY
    export GDK_BACKEND=x11
    layout_height=1024 # the whole display is mutter's screen
    as_user_background mutter --x11 --replace >"$session/compositor.log" 2>&1
    _session_programs+=($!)
    for _ in $(seq 300); do
      as_user xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
    ;;
  *)
    echo "usage: $0 <wayland|x11> <kavo>" >&2
    exit 2
    ;;
esac
kavo=$(session_copy "$2")
work="$session/work"
as_user mkdir "$work"
as_user_background "$kavo" 2>"$work/err"
_session_programs+=($!)
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

shot() { as_user import -window root -crop "${layout_width}x$layout_height+0+0" +repage "$work/output.ppm"; }
# The page's white rectangle, once it has held still for a second (the compositor fades a
# window in as it maps it); the pointer, at the display's corner, is too small to count.
rect=
since=$SECONDS
for _ in $(seq 300); do
  shot
  now=$(convert "$work/output.ppm" -crop "$((layout_width - 40))x$((layout_height - 40))+40+40" \
    -colorspace gray -threshold 95% -format '%@' info: 2>/dev/null || true)
  if [ "$now" != "$rect" ]; then
    rect=$now
    since=$SECONDS
  elif [ "${now%%x*}" -ge 700 ] && [ $((SECONDS - since)) -ge 1 ]; then
    break
  fi
  sleep 0.1
done
IFS='x+' read -r width height x y <<<"$rect"
x=$((x + 40))
y=$((y + 40))
check "the content's size" 800x600 "${width}x$height"

# The mean brightness (0-1000) of an area of the output.
brightness() { # <area>
  convert "$work/output.ppm" -crop "$1" +repage -colorspace gray -format '%[fx:int(1000*mean)]' info:
}
darker() { # <what> <near area> <far area>: the near area at least 2 % darker than the far one
  local near far
  near=$(brightness "$2")
  far=$(brightness "$3")
  [ $((near * 100)) -le $((far * 98)) ] ||
    check "$1: darker than the desktop ($far)" "below $((far * 98 / 100))" "$near"
}
bottom=$((y + height))
right=$((x + width))
darker "below the window" "400x2+$((x + 200))+$((bottom + 2))" "400x2+$((x + 200))+$((bottom + 60))"
darker "right of the window" "2x300+$((right + 1))+$((y + 150))" "2x300+$((right + 60))+$((y + 150))"
darker "left of the window" "2x300+$((x - 3))+$((y + 150))" "2x300+$((x - 60))+$((y + 150))"

[ "$failures" -eq 0 ] || exit 1
