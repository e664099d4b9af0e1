#!/usr/bin/env bash
# The page's own title bar on the real executable, under a window manager: the bar shows
# with its three buttons above the number; the buttons minimize, maximize and restore, and
# close; a press and move on the bar's background moves the window, a double press on it
# toggles maximize; the body still draws on a tap and sets the bound by a vertical drag,
# which survives a restart; the mouse's side buttons draw like any click; Ctrl+M, Ctrl+W and
# Ctrl+Q minimize, close and quit; F11 goes to full screen and back. Runs under
# tests/with-display.sh.
#
# The page is read from outside only: the number and the range label from screenshots of
# their areas, the bound from the page's local-storage file.
set -euo pipefail
kavo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/app_driver.sh"

# Each button of the 32 px bar: 24 px squares, 12 px apart, 8 px from the right edge.
buttons_x=(696 732 768) # minimize, maximize, close

has_state() { xprop -id "$window" _NET_WM_STATE | grep -q "$1" && echo yes || echo no; }
hidden() { has_state _NET_WM_STATE_HIDDEN; }
fullscreen() { has_state _NET_WM_STATE_FULLSCREEN; }
wm_state() { xprop -id "$window" WM_STATE | sed -n 's/.*window state: //p'; }

# Whether an area holds nothing but its background colour.
blank() { # <file> <area>
  [[ "$(convert "$1" -crop "$2" +repage -fuzz 10% -format '%@' info: 2>/dev/null)" == 0x0* ]] &&
    echo yes || echo no
}
unchanged_number() { # <what> <action…>
  local what=$1
  shift
  shot "$work/before.png" "$number_area"
  "$@"
  shot "$work/after.png" "$number_area"
  check "$what leaves the number" same "$(same "$work/before.png" "$work/after.png" number)"
}
click_at() { pointer "$1" "$2" click 1; }
tap() { click_at 400 450; }
side_click() { pointer 400 450 click "$1"; }

# Presses at <x> <y> in the window, moves by <dx> <dy> in steps of about 5 px, releases.
press_move() { # <x> <y> <dx> <dy> [label shot]
  local x=$((X + $1)) y=$((Y + $2)) steps i
  steps=$(((${3#-} > ${4#-} ? ${3#-} : ${4#-}) / 5))
  local chain=(mousemove "$x" "$y" mousedown 1)
  for i in $(seq 1 "$steps"); do
    chain+=(sleep 0.02 mousemove $((x + $3 * i / steps)) $((y + $4 * i / steps)))
  done
  xdotool "${chain[@]}"
  [ -z "${5:-}" ] || shot "$5" "$label_area"
  xdotool mouseup 1
  settle_geometry
}
drag_up() { press_move 400 450 0 "-$1" "${2:-}"; } # in the body: sets the bound

# ---- First run -------------------------------------------------------------------------
start
shot "$work/page.png" "${WIDTH}x$HEIGHT+0+0" # the number's entry animation has ended
origin=$(place)

# The bar: nothing drawn on it but the three icons, each inside its button.
check "bar: nothing left of the buttons" yes "$(blank "$work/page.png" 696x32+0+0)"
check "bar: nothing right of the buttons" yes "$(blank "$work/page.png" 8x32+792+0)"
for x in "${buttons_x[@]}"; do
  check "bar: an icon in the button at $x" no "$(blank "$work/page.png" "24x24+$x+4")"
  check "bar: nothing above or below the button at $x" "yes yes" \
    "$(blank "$work/page.png" "24x4+$x+0") $(blank "$work/page.png" "24x4+$x+28")"
done
for gap in 720 756; do
  check "bar: nothing between the buttons at $gap" yes "$(blank "$work/page.png" "12x32+$gap+0")"
done
# The number is centred in what the bar leaves below it: (32 + 600) / 2 = 316.
read -r number_top number_middle <<<"$(convert "$work/page.png" -crop 800x568+0+32 +repage \
  -fuzz 10% -format '%@' info: | awk -F'[x+]' '{ print $4 + 32, $4 + 32 + $2 / 2 }')"
check "number: below the bar" yes "$([ "$number_top" -gt 32 ] && echo yes || echo no)"
check "number: centred below the bar (316 ± 8, at $number_middle)" yes \
  "$(awk -v m="$number_middle" 'BEGIN { print (m > 308 && m < 324) ? "yes" : "no" }')"

# The body: a tap draws; a vertical drag shows the bound in the label as it goes and
# stores it at the release.
draws "a tap in the body" tap
shot "$work/no-label.png" "$label_area"
drag_up 25 "$work/label-1004.png"
drag_up 25 "$work/label-1009.png" # from 1004: 25 px up is 5 more
check "label shown during a drag" different \
  "$(same "$work/no-label.png" "$work/label-1004.png" label)"
check "label follows the bound" different \
  "$(same "$work/label-1004.png" "$work/label-1009.png" label)"
wait_check "bound stored at the release" "$(utf16_hex 1009)" stored_bound

# The buttons. Neither of them draws a number.
click_at 708 16
wait_check "minimize button: iconic" Iconic wm_state
check "minimize button: hidden" yes "$(hidden)"
wmctrl -ia "$window"
wait_check "restored from iconic" Normal wm_state
# The page lays itself out again a moment after the window changed size: its maximize
# button is at the right of the wider bar once it shows there.
maximize_icon_shown() {
  import -silent -window "$window" "$work/bar.png"
  blank "$work/bar.png" "24x24+$((WIDTH - 68))+4"
}
maximize_and_restore() {
  click_at 744 16
  wait_check "maximize button: maximized" yes maximized
  wait_check "maximize button: size" 1280x1024 size
  geometry
  pointer 400 450 # the page keeps a hovered button white until the pointer moves on
  wait_check "maximize button: the bar spans the screen" no maximize_icon_shown
  click_at $((WIDTH - 56)) 16
  wait_check "maximize button again: restored" no maximized
  wait_check "maximize button again: size" 800x600 size
  geometry
}
unchanged_number "the maximize button, twice" maximize_and_restore
wait_check "maximize and restore: back in place" "$origin" place

# Press and move on the bar's background: the window follows the pointer's travel, and
# the page sees neither the press nor the release.
unchanged_number "moving the window" press_move 400 16 100 60
check "moved by the pointer's travel" \
  "$(echo "$origin" | awk -F, '{ print $1 + 100 "," $2 + 60 }')" "$(place)"
check "moving the window stores no bound" "$(utf16_hex 1009)" "$(stored_bound)"
# A press the page had opened would take up these moves without a button held.
pointer 400 300 sleep 0.05
pointer 400 500 sleep 0.05
pointer 400 450
drag_up 25 "$work/label-1014.png"
wait_check "moving the window left the bound alone" "$(utf16_hex 1014)" stored_bound

# A press on a button's icon is not a drag, and a release elsewhere is no click.
moved=$(place)
unchanged_number "a press and move from a button's icon" press_move 744 16 -100 60
check "a press on an icon moves nothing" "$moved" "$(place)"
check "a press on an icon toggles nothing" no "$(maximized)"

# Double presses on the bar's background, at ordinary speeds: short presses, and long
# ones, each sent as one chain so that they come at the pace written. Each starts past the
# double-click time of the one before, or it would count on from it.
short_presses() { pointer 200 16 click --repeat "$1" --delay "$2" 1; } # <count> <ms apart>
long_presses() {
  pointer 200 16 mousedown 1 sleep 0.15 mouseup 1 sleep 0.08 mousedown 1 sleep 0.15 mouseup 1
}
press_bar() { # <expected: yes when maximized> <what> <presses…>
  local expected=$1 what=$2
  shift 2
  sleep 0.5
  "$@"
  wait_check "$what" "$expected" maximized
  settle_geometry # the window manager has answered; the window's place is final
}
press_bar yes "double press 80 ms apart: maximized" short_presses 2 80
press_bar no "double press 30 ms apart: restored" short_presses 2 30
press_bar yes "long double press: maximized" long_presses
press_bar no "long double press: restored" long_presses
# The third press of a triple press adds nothing: the second one maximized.
press_bar yes "triple press: maximized" short_presses 3 80
sleep 0.5
check "triple press: still maximized" yes "$(maximized)"
press_bar no "restored after the triple press" short_presses 2 80
check "restored size" 800x600 "$(size)"

# Side buttons reach the page as a press and a release: a click of them draws.
sleep 0.5 # past the double-click time of the presses above
draws "a back-button click" side_click 8
draws "a forward-button click" side_click 9

# Ctrl+M minimizes.
wmctrl -ia "$window"
xdotool key ctrl+m
wait_check "Ctrl+M: iconic" Iconic wm_state
wmctrl -ia "$window"
wait_check "restored after Ctrl+M" Normal wm_state

# F11 toggles full screen; pressed twice before the window manager has answered the first,
# it ends where it began.
xdotool key F11
wait_check "F11: full screen" yes fullscreen
xdotool key F11
wait_check "F11 again: back" no fullscreen
# Read once the state has held for a second: the window may go to full screen and back.
settled_fullscreen() {
  local last seen steady=0 deadline=$((SECONDS + 10))
  last=$(fullscreen)
  while [ $steady -lt 10 ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
    seen=$(fullscreen)
    [ "$seen" = "$last" ] && steady=$((steady + 1)) || steady=0
    last=$seen
  done
  echo "$last"
}
for round in 1 2 3; do
  xdotool key --delay 0 F11 F11
  check "F11 twice in quick succession ($round): back" no "$(settled_fullscreen)"
done
wait_check "out of full screen: size" 800x600 size

geometry
click_at 780 16
ended "close button"
check "bound stored" "$(utf16_hex 1014)" "$(stored_bound)"

# ---- Second run: the bound is the one dragged last ------------------------------------
start
# Past the threshold and back to the press point: the label shows the bound at the press.
x=$((X + 400)) y=$((Y + 450))
xdotool mousemove "$x" "$y" mousedown 1 sleep 0.1 mousemove "$x" $((y - 15)) sleep 0.1 \
  mousemove "$x" "$y"
shot "$work/label-restored.png" "$label_area"
xdotool mouseup 1
check "restored bound in the label" same \
  "$(same "$work/label-1014.png" "$work/label-restored.png" label)"
wait_check "restored bound stored again" "$(utf16_hex 1014)" stored_bound
wmctrl -ia "$window"
xdotool key ctrl+w
ended "Ctrl+W"

# ---- Third run: Ctrl+Q right after a drag keeps the drag -------------------------------
start
wmctrl -ia "$window"
x=$((X + 400)) y=$((Y + 450))
xdotool mousemove "$x" "$y" mousedown 1 sleep 0.1 mousemove "$x" $((y - 25)) sleep 0.1 \
  mousemove "$x" $((y - 50)) sleep 0.1 mouseup 1 key ctrl+q
ended "Ctrl+Q"
check "bound stored before Ctrl+Q" "$(utf16_hex 1024)" "$(stored_bound)"

[ "$failures" -eq 0 ]
