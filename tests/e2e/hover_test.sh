#!/usr/bin/env bash
# The hovered title-bar icon on the real executable, read from the screen: in the light
# scheme it turns dark on the white bar, in the dark scheme (GTK_THEME=Adwaita:dark) white
# on the dark bar; each stands out from the bar, also after a minimize and restore under a
# pointer that has not moved. Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/app_driver.sh"

buttons_x=(708 744 780) # the centres of minimize, maximize, close

# The colour of one pixel of the window, as "r,g,b" from 0 to 255.
pixel() { # <x> <y>
  import -silent -window "$window" "$work/full.png"
  convert "$work/full.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)],%[fx:int(255*p{'"$1,$2"'}.g)],%[fx:int(255*p{'"$1,$2"'}.b)]' info:
}
# The lightness (0 to 100) of the darkest and of the lightest pixel of a button's icon.
icon_range() { # <centre x>
  import -silent -window "$window" "$work/full.png"
  convert "$work/full.png" -crop "14x14+$(($1 - 7))+9" +repage -colorspace Gray \
    -format '%[fx:int(100*minima)] %[fx:int(100*maxima)]' info:
}
# How far the icon reaches from the bar: the largest lightness difference from it.
contrast() { # <centre x> <bar lightness>
  local low high
  read -r low high <<<"$(icon_range "$1")"
  echo $(((high - $2) > ($2 - low) ? (high - $2) : ($2 - low)))
}
# The contrast once it has reached <at least>, or as it is 5 s on: the page takes the hover
# and runs its colour's 0.2 s transition in its own time.
contrast_reaching() { # <centre x> <bar lightness> <at least>
  local seen deadline=$((SECONDS + 5))
  while :; do
    seen=$(contrast "$1" "$2")
    [ "$seen" -ge "$3" ] || [ $SECONDS -ge $deadline ] && break
    sleep 0.1
  done
  echo "$seen"
}

for scheme in light dark; do
  if [ "$scheme" = light ]; then
    start
    bar=255,255,255 bar_lightness=100
  else
    start GTK_THEME=Adwaita:dark
    bar=18,18,18 bar_lightness=7
  fi
  check "$scheme: the bar" "$bar" "$(pixel 400 16)"
  for x in "${buttons_x[@]}"; do
    resting=$(contrast "$x" "$bar_lightness")
    pointer "$x" 16
    hovered=$(contrast_reaching "$x" "$bar_lightness" 40)
    # The resting icons are grey (#a0a0a0 / #666666); hovered, the icon goes to the text
    # colour, the far end from the bar. Its thin strokes are smoothed over two pixels, so
    # even the darkest of them lies part way: about 45 for the dash, 70 for the others.
    check "$scheme: the hovered icon at $x stands out from the bar (contrast $hovered)" yes \
      "$([ "$hovered" -ge 40 ] && echo yes || echo no)"
    check "$scheme: hovering the icon at $x raises its contrast ($resting to $hovered)" yes \
      "$([ "$hovered" -gt "$resting" ] && echo yes || echo no)"
    pointer 400 300
    sleep 0.5
  done

  # Minimized by its button and restored, the window comes back under the pointer, which
  # still rests on the button: the icon is there.
  pointer 708 16 click 1
  wait_check "$scheme: minimized" Iconic sh -c "xprop -id $window WM_STATE | sed -n 's/.*window state: //p'"
  wmctrl -ia "$window"
  wait_check "$scheme: restored" Normal sh -c "xprop -id $window WM_STATE | sed -n 's/.*window state: //p'"
  after=$(contrast_reaching 708 "$bar_lightness" 30)
  check "$scheme: after the restore the icon under the pointer shows (contrast $after)" yes \
    "$([ "$after" -ge 30 ] && echo yes || echo no)"
  pointer 400 300
  xdotool key ctrl+q
  ended "$scheme: Ctrl+Q"
done

[ "$failures" -eq 0 ]
