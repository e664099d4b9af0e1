#!/usr/bin/env bash
# The real executable on a Wayland compositor (headless sway, a floating window), driven with
# real input through the compositor: a virtual pointer and a virtual keyboard. The first
# number shows; a tap draws; a drag in the body stores the bound, which survives a restart;
# a press and move on the title bar moves the window; a double press on it asks to maximize,
# the next one to restore; the three buttons minimize, maximize and restore, and close; the
# side buttons draw; the border inside the edges resizes the window; F11 toggles full screen;
# Ctrl+M minimizes, Ctrl+W closes and Ctrl+Q quits, also typed on a Russian layout; a close by
# the compositor ends the app with status 0.
#
# Usage: kavo_test.sh <kavo> <virtual_pointer>
#
# Read from outside only: the window's place, size and full-screen state from the
# compositor's tree; what the page shows from screenshots of the window's areas; the bound
# from the page's local-storage file. The compositor here does not maximize or minimize a
# floating window (it has no such states), so those are read from the requests the app makes
# of it, which the app's Wayland library writes on standard error when asked to.
set -euo pipefail
source "$(dirname "$0")/compositor.sh"
start_compositor
kavo=$(session_copy "$1")
pointer_program=$(session_copy "$2")
work="$session/work"
as_user mkdir "$work"
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# One pointer and one keyboard for the whole session: a device that comes and goes loses the
# first events sent to a client that has still to bind it.
coproc pointer_io {
  exec "${_as_user[@]}" "$pointer_program" "$layout_width" "$layout_height" 2>"$work/pointer.err"
}
pointer_commands() { # <commands>: sends one line, waits until the compositor took it
  local ack
  echo "$1" >&"${pointer_io[1]}"
  read -r -t 30 -u "${pointer_io[0]}" ack && [ "$ack" = ok ] || {
    echo "the virtual pointer failed: $(cat "$work/pointer.err")" >&2
    exit 1
  }
}
as_user_background wtype -s 3600000 -k Shift_L
keyboard=$!
app=
trap 'kill $keyboard ${pointer_io_PID:-} $app 2>/dev/null; stop_compositor' EXIT
key() { as_user wtype "$@"; } # wtype's own arguments: -M ctrl -k q -m ctrl

# ---- The window, from the compositor's tree ---------------------------------------------
kavo_node() { as_user swaymsg -t get_tree -r | jq -c '[.. | objects | select(.app_id? == "kavo")]'; }
geometry() { # sets X, Y, WIDTH, HEIGHT; ends the test when the window has gone
  local rect status=running
  rect=$(kavo_node | jq -r '.[0].rect // empty | "X=\(.x) Y=\(.y) WIDTH=\(.width) HEIGHT=\(.height)"')
  if [ -z "$rect" ]; then
    if ! kill -0 "$app" 2>/dev/null; then
      status=0
      wait "$app" || status=$?
      app=
      status="ended with status $status"
    fi
    echo "FAIL: the window has gone; the app $status. The end of its standard error:" >&2
    tail -n 5 "$work/err" >&2
    exit 1
  fi
  eval "$rect"
}
windows() { kavo_node | jq length; }
fullscreen() { kavo_node | jq -r '.[0].fullscreen_mode'; }
size() { geometry && echo "${WIDTH}x$HEIGHT"; }
place() { geometry && echo "$X,$Y"; }

# Waits until `<command…>` prints <expected> (at most 5 s) and checks it.
wait_check() { # <what> <expected> <command…>
  local what=$1 expected=$2 seen i
  shift 2
  for i in $(seq 50); do
    seen=$("$@")
    [ "$seen" = "$expected" ] && break
    sleep 0.1
  done
  check "$what" "$expected" "$seen"
}

# ---- What the page shows ----------------------------------------------------------------
number_area=800x300+0+150
label_area=800x80+0+490
screenshot() { # <file>: the window as it is now
  as_user grim -g "$X,$Y ${WIDTH}x$HEIGHT" "$work/grab.png"
  cp "$work/grab.png" "$1"
}
# A screenshot of one area of the window once it holds still (the number's entry animation
# and the label's fade have ended).
shot() { # <file> <area>
  local i
  sleep 0.2
  for i in $(seq 20); do
    sleep 0.2
    screenshot "$work/full.png"
    convert "$work/full.png" -crop "$2" +repage "$1"
    [ -f "$1.last" ] && compare -metric AE "$1" "$1.last" null: 2>/dev/null && break
    cp "$1" "$1.last"
  done
  rm -f "$1.last"
}
# The same number compared at a quarter of its size, where the smoothing of a glyph's edges
# fades while another digit still differs in hundreds of pixels; the label's pale text as
# it is.
same() { # <file> <file> number|label
  local differing
  if [ "$3" = number ]; then
    convert "$1" -scale 25% "$work/small-1.png"
    convert "$2" -scale 25% "$work/small-2.png"
    differing=$(compare -metric AE -fuzz 20% "$work/small-1.png" "$work/small-2.png" null: 2>&1 ||
      true)
    [ "${differing%%.*}" -lt 20 ] && echo same || echo different
  else
    compare -metric AE -fuzz 5% "$1" "$2" null: 2>/dev/null && echo same || echo different
  fi
}
blank() { # <file> <area>: whether the area holds nothing but its background colour
  [[ "$(convert "$1" -crop "$2" +repage -fuzz 10% -format '%@' info: 2>/dev/null)" == 0x0* ]] &&
    echo yes || echo no
}
# Does <action…> draw a new number? The same number twice in a row (one chance in a
# thousand) looks the same, so an unchanged number gets one more try.
draws() { # <what> <action…>
  local what=$1
  shift
  for _ in 1 2; do
    shot "$work/before.png" "$number_area"
    "$@"
    shot "$work/after.png" "$number_area"
    [ "$(same "$work/before.png" "$work/after.png" number)" = different ] && return 0
  done
  check "$what draws a number" different same
}
unchanged_number() { # <what> <action…>
  local what=$1
  shift
  shot "$work/before.png" "$number_area"
  "$@"
  shot "$work/after.png" "$number_area"
  check "$what leaves the number" same "$(same "$work/before.png" "$work/after.png" number)"
}

# ---- Input ------------------------------------------------------------------------------
# Commands at <x> <y> in the window: the pointer goes there first.
at() { pointer_commands "move $((X + $1)) $((Y + $2)); $3"; } # <x> <y> <commands>
click_at() { at "$1" "$2" 'down left; up left'; }
tap() { click_at 400 450; }
side_click() { at 400 450 "down $1; up $1"; }
# Presses at <x> <y> in the window, moves by <dx> <dy> in steps of about 5 px, releases.
press_move() { # <x> <y> <dx> <dy> [label shot]
  local x=$((X + $1)) y=$((Y + $2)) steps i chain
  steps=$(((${3#-} > ${4#-} ? ${3#-} : ${4#-}) / 5))
  chain="move $x $y; down left"
  for i in $(seq 1 "$steps"); do
    chain+="; sleep 20; move $((x + $3 * i / steps)) $((y + $4 * i / steps))"
  done
  pointer_commands "$chain"
  [ -z "${5:-}" ] || shot "$5" "$label_area"
  pointer_commands 'up left'
  sleep 0.5
  geometry
}
drag_up() { press_move 400 450 0 "-$1" "${2:-}"; } # in the body: sets the bound
double_press_bar() { at 200 16 'down left; sleep 40; up left; sleep 80; down left; sleep 40; up left'; }

# ---- The app ----------------------------------------------------------------------------
# The app's requests to the compositor, as its Wayland library writes them.
requests() { # <name…>: the named xdg_toplevel requests made so far, in order
  local names
  names=$(IFS='|' && echo "$*")
  grep -oE "xdg_toplevel@[0-9]+\.($names)\(" "$work/err" | sed -E 's/.*\.(.*)\(/\1/' | paste -sd ' '
}
start() {
  pointer_commands 'move 5 5' # off the window: a hovered button changes colour
  : >"$work/out"
  : >"$work/err"
  as_user_background env WAYLAND_DEBUG=client "$kavo" >"$work/out" 2>"$work/err"
  app=$!
  wait_check "one window" 1 windows
  geometry
  local deadline=$((SECONDS + 30)) spread=0
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$work/page.png"
    spread=$(convert "$work/page.png" -format '%[fx:standard_deviation>0.01]' info:)
    [ "$spread" = 1 ] && break
    sleep 0.2
  done
  check "page painted" 1 "$spread"
  sleep 0.5 # the number's entry animation settles
  screenshot "$work/page.png"
}
stored_bound() {
  local file
  file=$(find "$XDG_DATA_HOME/com.you.kavo" -name 'orvix_localhost_*.localstorage')
  sqlite3 "$file" "select hex(value) from ItemTable where key = 'kavo_max_range'"
}
utf16_hex() { printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
# Waits for the app to end and checks how it ended. Standard error holds the Wayland
# library's lines, each starting with a time in brackets, and nothing else.
ended() { # <how>
  local status=0
  if ! timeout 10 tail --pid="$app" -f /dev/null; then
    check "$1: exit" exited "still running"
    kill "$app"
  fi
  wait "$app" || status=$?
  app=
  check "$1: exit status" 0 "$status"
  check "$1: standard output" "" "$(cat "$work/out")"
  check "$1: standard error" "" "$(grep -vE '^\[ *[0-9]+\.[0-9]+\]' "$work/err" || true)"
}

# ---- First run --------------------------------------------------------------------------
start
check "window size" 800x600 "${WIDTH}x$HEIGHT"
check "full screen at start" 0 "$(fullscreen)"
# The first number: drawn below the bar, with the three icons on the bar.
check "first number on screen" no "$(blank "$work/page.png" "$number_area")"
for x in 696 732 768; do
  check "bar: an icon in the button at $x" no "$(blank "$work/page.png" "24x24+$x+4")"
done
check "bar: nothing left of the buttons" yes "$(blank "$work/page.png" 696x32+0+0)"

draws "a tap in the body" tap
draws "a back-button click" side_click side
sleep 0.5 # past the double-click time
draws "a forward-button click" side_click extra

shot "$work/no-label.png" "$label_area"
drag_up 25 "$work/label-1004.png"
check "label shown during a drag" different \
  "$(same "$work/no-label.png" "$work/label-1004.png" label)"
check "bound stored at the release" "$(utf16_hex 1004)" "$(stored_bound)"
drag_up 25 "$work/label-1009.png"
check "label follows the bound" different \
  "$(same "$work/label-1004.png" "$work/label-1009.png" label)"
check "bound stored at the second release" "$(utf16_hex 1009)" "$(stored_bound)"

# Press and move on the bar's background: the window follows. The compositor takes the move
# over where the pointer is when the app hands it over, once the pointer has passed the drag
# threshold (8 px): the pointer goes 10 px, waits there for the hand-over, then goes on to
# +120,+64, and the window trails it by those first 10 px or so.
move_by_bar() {
  local x=$((X + 400)) y=$((Y + 16)) i chain
  chain="move $x $y; down left; sleep 20; move $((x + 10)) $((y + 5)); sleep 400"
  for i in $(seq 1 22); do
    chain+="; sleep 20; move $((x + 10 + 110 * i / 22)) $((y + 5 + 59 * i / 22))"
  done
  pointer_commands "$chain; sleep 100; up left"
  sleep 0.5
  geometry
}
origin=$(place)
unchanged_number "moving the window" move_by_bar
read -r dx dy <<<"$(awk -F, -v o="$origin" 'BEGIN { split(o, a, ",") } { print $1 - a[1], $2 - a[2] }' \
  <<<"$(place)")"
check "moved right by the pointer's travel, less the threshold ($dx of 120)" yes \
  "$([ "$dx" -ge 100 ] && [ "$dx" -le 120 ] && echo yes || echo no)"
check "moved down by the pointer's travel, less the threshold ($dy of 64)" yes \
  "$([ "$dy" -ge 50 ] && [ "$dy" -le 64 ] && echo yes || echo no)"
check "moving the window stores no bound" "$(utf16_hex 1009)" "$(stored_bound)"
# A press the page had opened would take up these moves without a button held.
at 400 300 'sleep 50'
at 400 450 'sleep 50'
drag_up 25 "$work/label-1014.png"
check "moving the window left the bound alone" "$(utf16_hex 1014)" "$(stored_bound)"

# The border inside the window's edges hands a resize to the compositor from the press: by
# the right edge and by the bottom-right corner, and back; the page sees none of it (a drag
# it saw would store a bound). The pointer waits after the press until the compositor has
# taken the resize over: it resizes from where the pointer is then. Each leg's change is
# checked to within one of the pointer's 5 px steps, which the compositor may leave out at
# either end, and the window is given its size back by the compositor at the end.
resize_from() { # <x> <y> <dx> <dy>
  local x=$((X + $1)) y=$((Y + $2)) i chain
  chain="move $x $y; down left; sleep 300"
  for i in $(seq 1 8); do
    chain+="; sleep 20; move $((x + $3 * i / 8)) $((y + $4 * i / 8))"
  done
  pointer_commands "$chain; sleep 100; up left"
  sleep 0.5
  geometry
}
near() { [ "$1" -ge $(($2 - 5)) ] && [ "$1" -le $(($2 + 5)) ] && echo yes || echo "no ($1)"; }
resize_leg() { # <what> <x> <y> <dx> <dy>
  local width=$WIDTH height=$HEIGHT place="$X,$Y"
  resize_from "$2" "$3" "$4" "$5"
  check "$1: the width's change" yes "$(near $((WIDTH - width)) "$4")"
  check "$1: the height's change" yes "$(near $((HEIGHT - height)) "$5")"
  check "$1: the place kept" "$place" "$X,$Y"
}
geometry
resize_leg "right edge" 797 300 40 0
resize_leg "right edge, back" $((WIDTH - 3)) 300 -40 0
resize_leg "bottom-right corner" $((WIDTH - 2)) $((HEIGHT - 2)) 40 30
resize_leg "bottom-right corner, back" $((WIDTH - 2)) $((HEIGHT - 2)) -40 -30
as_user swaymsg '[app_id="kavo"] resize set 800 600' >/dev/null
wait_check "resized: the size given back" 800x600 size
check "resizing stores no bound" "$(utf16_hex 1014)" "$(stored_bound)"

# Double presses on the bar: the first asks to maximize, the second to restore; the page
# sees neither.
sleep 0.5
unchanged_number "double presses on the bar" double_press_bar
wait_check "double press: maximize asked" "set_maximized" requests set_maximized unset_maximized
sleep 0.6
double_press_bar
wait_check "second double press: restore asked" "set_maximized unset_maximized" \
  requests set_maximized unset_maximized
check "double presses: the window stays in place" "800x600" "$(size)"

# The buttons: minimize, maximize and restore; none of them draws.
sleep 0.6
unchanged_number "the minimize button" click_at 708 16
wait_check "minimize button: minimize asked" set_minimized requests set_minimized
unchanged_number "the maximize button" click_at 744 16
wait_check "maximize button: maximize asked" "set_maximized unset_maximized set_maximized" \
  requests set_maximized unset_maximized
click_at 744 16
wait_check "maximize button again: restore asked" \
  "set_maximized unset_maximized set_maximized unset_maximized" \
  requests set_maximized unset_maximized

# F11 toggles full screen, the compositor's own state.
key -k F11
wait_check "F11: full screen" 1 fullscreen
wait_check "F11: the output's size" 1280x800 size
key -k F11
wait_check "F11 again: not full screen" 0 fullscreen
wait_check "F11 again: the window's size" 800x600 size
key -k F11 -k F11
sleep 1
check "F11 twice in quick succession: not full screen" 0 "$(fullscreen)"
check "F11 twice in quick succession: the window's size" 800x600 "$(size)"

key -M ctrl -k m -m ctrl
wait_check "Ctrl+M: minimize asked" "set_minimized set_minimized" requests set_minimized

geometry
click_at 780 16
ended "close button"
check "bound stored" "$(utf16_hex 1014)" "$(stored_bound)"

# ---- Second run: the bound is the one dragged last; Ctrl+W closes -----------------------
start
drag_up 50
check "bound restored and stored again" "$(utf16_hex 1024)" "$(stored_bound)"
key -M ctrl -k w -m ctrl
ended "Ctrl+W"

# ---- Third run: Ctrl+Q right after a drag keeps the drag --------------------------------
start
at 400 450 'down left; sleep 100; move '"$((X + 400)) $((Y + 425))"'; sleep 100; move '"$((X + 400)) $((Y + 400))"'; sleep 100; up left'
key -M ctrl -k q -m ctrl
ended "Ctrl+Q"
check "bound stored before Ctrl+Q" "$(utf16_hex 1034)" "$(stored_bound)"

# ---- Fourth run: Ctrl+Q typed on a Russian layout (й is on the Q key there) -------------
start
key -M ctrl -k Cyrillic_shorti -m ctrl
ended "Ctrl+Q on a Russian layout"

# ---- Fifth run: the compositor closes the window ----------------------------------------
start
as_user swaymsg '[app_id="kavo"] kill' >/dev/null
ended "close by the compositor"

[ "$failures" -eq 0 ]
