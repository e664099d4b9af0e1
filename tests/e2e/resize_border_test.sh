#!/usr/bin/env bash
# Resizing the undecorated window by the border inside its edges, under a window manager:
# the pointer shows the matching resize cursor there and the page's own cursor beside it;
# a press on each side and each corner resizes the window in that direction while the
# pointer travels, and the page sees none of it (the number stays, no bound is stored); a
# press just beside the border is the page's, and a vertical drag there sets the bound; a
# maximized window has no border. Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
pointer_cursor=$2 # prints the name of the pointer's cursor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/app_driver.sh"

# Presses at <x> <y> in the window, moves by <dx> <dy> in steps of about 4 px, reads the
# window's size halfway once it is <halfway> (or 10 s on), releases, and reads the window once
# it holds still.
press_move() { # <x> <y> <dx> <dy> <halfway>
  local x=$((X + $1)) y=$((Y + $2)) steps i deadline=$((SECONDS + 10))
  steps=$(((${3#-} > ${4#-} ? ${3#-} : ${4#-}) / 4))
  local chain=(mousemove "$x" "$y" mousedown 1)
  for i in $(seq 1 $((steps / 2))); do
    chain+=(sleep 0.02 mousemove $((x + $3 * i / steps)) $((y + $4 * i / steps)))
  done
  xdotool "${chain[@]}"
  until halfway=$(size) && [ "$halfway" = "$5" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
  chain=()
  for i in $(seq $((steps / 2 + 1)) "$steps"); do
    chain+=(mousemove $((x + $3 * i / steps)) $((y + $4 * i / steps)) sleep 0.02)
  done
  xdotool "${chain[@]}" sleep 0.1 mouseup 1
  settle_geometry
}

start
wmctrl -ia "$window"
origin=$(place)
IFS=, read -r x0 y0 <<<"$origin"
shot "$work/number-before.png" "$number_area"

# The cursor at each point, the pointer coming from the body and from another edge: the
# border's resize cursors, the page's arrow in the body beside it and on the bar.
while read -r x y expected; do
  xdotool mousemove $((X + x)) $((Y + y))
  wait_check "the cursor at $x,$y" "$expected" "$pointer_cursor"
done <<'CURSORS'
400 300 left_ptr
  2 300 left_side
797 300 right_side
400   1 top_side
400 598 bottom_side
  2   2 top_left_corner
797 597 bottom_right_corner
797   2 top_right_corner
  2 597 bottom_left_corner
  6 300 left_ptr
400   5 left_ptr
794 300 left_ptr
400 594 left_ptr
  2   9 top_left_corner
  9 597 bottom_left_corner
  7   7 left_ptr
 11  11 left_ptr
CURSORS

# Each side and each corner: a press inside the border at <x> <y>, a travel of <dx> <dy>,
# and the change of the window's width, height and place that follows.
while read -r edge x y dx dy dw dh dpx dpy; do
  press_move "$x" "$y" "$dx" "$dy" "$((800 + dw / 2))x$((600 + dh / 2))"
  wait_check "$edge: size" "$((800 + dw))x$((600 + dh))" size
  wait_check "$edge: place" "$((x0 + dpx)),$((y0 + dpy))" place
  check "$edge: resized halfway through the travel" \
    "$((800 + dw / 2))x$((600 + dh / 2))" "$halfway"
  # Back by the same border, from where it is now.
  [ "$x" -lt 400 ] && bx=$x || bx=$((x + dw))
  [ "$y" -lt 300 ] && by=$y || by=$((y + dh))
  press_move "$bx" "$by" $((-dx)) $((-dy)) "$((800 + dw - dw / 2))x$((600 + dh - dh / 2))"
  wait_check "$edge: size again" 800x600 size
  wait_check "$edge: place again" "$origin" place
  geometry
done <<'CASES'
east       797 300  40   0 40  0   0   0
west         2 300 -40   0 40  0 -40   0
south      400 597   0  40  0 40   0   0
north      400   1   0 -40  0 40   0 -40
south-east 798 598  40  32 40 32   0   0
north-west   8   2 -40 -32 40 32 -40 -32
north-east 791   2  40 -32 40 32   0 -32
south-west   3 591 -40  32 40 32 -40   0
CASES
shot "$work/number-after.png" "$number_area"
check "resizing draws no number" same \
  "$(same "$work/number-before.png" "$work/number-after.png" number)"
sleep 1 # the data store writes within half a second
check "resizing stores no bound" "" "$(stored_bound)"

# Just beside the border, in the body: the page's own press, a bound drag.
bound=999
for spot in "6 450" "793 450" "400 593" "11 589" "788 589" "7 593" "792 592"; do
  read -r x y <<<"$spot"
  press_move "$x" "$y" 0 -25 800x600
  bound=$((bound + 5))
  check "a drag at $x,$y: the window keeps its size" 800x600 "$(size)"
  wait_check "a drag at $x,$y: the bound stored" "$(utf16_hex $bound)" stored_bound
done

# A maximized window has no border: a press at its edges is the page's.
xdotool mousemove $((X + 744)) $((Y + 16)) click 1
wait_check "maximized" yes maximized
wait_check "maximized: size" 1280x1024 size
geometry
press_move $((WIDTH - 2)) 500 -40 0 1280x1024
press_move 1 500 40 0 1280x1024
press_move 640 $((HEIGHT - 2)) 0 -40 1280x1024
check "maximized: still maximized" yes "$(maximized)"
check "maximized: the edges resize nothing" 1280x1024 "$(size)"
wait_check "maximized: the drag at the bottom edge is the page's" "$(utf16_hex $((bound + 8)))" \
  stored_bound
xdotool mousemove $((X + WIDTH - 56)) $((Y + 16)) click 1
wait_check "restored" no maximized
wait_check "restored: size" 800x600 size

xdotool key ctrl+q
ended "Ctrl+Q"
[ "$failures" -eq 0 ]
