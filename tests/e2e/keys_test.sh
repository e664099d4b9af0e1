#!/usr/bin/env bash
# The keyboard on the real executable, with real key events: Space and Enter draw a number,
# once however long held; Up and Down move the bound by 1, with Shift by 10, never below 0,
# show it in the range label while held and a moment after, and store it, so it survives a
# restart. Tab reaches the title-bar buttons, which Space and Enter then press. Runs under
# tests/with-display.sh.
set -euo pipefail
kavo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/app_driver.sh"

grab() { # <file> <area>: one area of the window as it is now, moving or not
  import -silent -window "$window" "$work/full.png"
  convert "$work/full.png" -crop "$2" +repage "$1"
}
label_shown() { # the label area differs from the one shot while nothing was held
  shot "$work/label-now.png" "$label_area"
  [ "$(same "$work/no-label.png" "$work/label-now.png" label)" = different ] && echo yes || echo no
}

# ---- First run -------------------------------------------------------------------------
start
shot "$work/no-label.png" "$label_area"
draws "Space" xdotool key space
draws "Enter" xdotool key Return
draws "keypad Enter" xdotool key KP_Enter
check "drawing stores no bound" "" "$(stored_bound)"

xdotool key Up
wait_check "Up: stored" "$(utf16_hex 1000)" stored_bound
xdotool key shift+Up
wait_check "Shift+Up: stored" "$(utf16_hex 1010)" stored_bound
xdotool key Down
wait_check "Down: stored" "$(utf16_hex 1009)" stored_bound
xdotool key shift+Down shift+Down
wait_check "Shift+Down twice: stored" "$(utf16_hex 989)" stored_bound

# Held, the label shows the bound; let go, it stays a moment and then goes.
xdotool keydown Up
sleep 1.5
check "label shown while Up is held" yes "$(label_shown)"
cp "$work/label-now.png" "$work/label-held.png"
xdotool keyup Up
sleep 0.3
grab "$work/label-after.png" "$label_area"
check "label still shown a moment after" different \
  "$(same "$work/no-label.png" "$work/label-after.png" label)"
wait_check "label gone after the moment" no label_shown
# The held key repeated its step: the bound rose by more than one.
held=$(stored_bound)
[ "$held" != "$(utf16_hex 990)" ] && [ "$held" != "$(utf16_hex 989)" ] && repeated=yes || repeated=no
check "a held Up repeats" yes "$repeated"

# Shortcut keys are the shell's: Ctrl+Up moves nothing.
before=$(stored_bound)
xdotool key ctrl+Up ctrl+Down
sleep 0.7
check "Ctrl+arrows leave the bound" "$before" "$(stored_bound)"

# Down far past 0 stops at 0, and a draw from 0 gives 0 every time. (How far the held key
# went depends on the key repeat: the presses are counted from the stored bound.)
bound=$(printf "$(stored_bound | sed 's/../\\x&/g')" | iconv -f UTF-16LE -t UTF-8)
xdotool key --delay 5 --repeat $((bound / 10 + 5)) shift+Down
wait_check "Shift+Down to the floor: stored" "$(utf16_hex 0)" stored_bound
sleep 1.5
xdotool key space
shot "$work/zero-1.png" "$number_area"
xdotool key space
shot "$work/zero-2.png" "$number_area"
check "draws from bound 0 show the same number" same \
  "$(same "$work/zero-1.png" "$work/zero-2.png" number)"
xdotool key Up Up Up
wait_check "Up three times from 0: stored" "$(utf16_hex 3)" stored_bound
xdotool key ctrl+q
ended "Ctrl+Q"

# ---- Second run: the keys go on from the stored bound -----------------------------------
start
check "bound kept over the restart" "$(utf16_hex 3)" "$(stored_bound)"
xdotool key shift+Up
wait_check "Shift+Up after the restart: stored" "$(utf16_hex 13)" stored_bound

# A bound well above 13 for what follows, where a draw is told by a changed number: with 14
# numbers to draw from, the one already shown came again too often.
xdotool key --delay 5 --repeat 100 shift+Up
sleep 0.5

# A held Space draws once: the number drawn at the press stays while the key repeats (from
# 660 ms on, as the display repeats keys). The press may draw the number already shown, so a
# press that seems to draw nothing is tried again.
for _ in 1 2 3; do
  shot "$work/before.png" "$number_area"
  xdotool keydown space
  changed_shot "$work/before.png" "$work/held-1.png" "$number_area"
  sleep 1
  grab "$work/held-2.png" "$number_area"
  xdotool keyup space
  drew=$(same "$work/before.png" "$work/held-1.png" number)
  [ "$drew" = different ] && break
done
check "a held Space draws" different "$drew"
check "a held Space draws only once" same "$(same "$work/held-1.png" "$work/held-2.png" number)"

# ---- The title-bar buttons from the keyboard ---------------------------------------------
# Tab goes through Minimize, Maximize and Close, and then back to the page itself, where
# Space draws; Shift+Tab goes the other way. The focused button shows a ring in the text
# colour; Space and Enter press it and draw nothing; Escape hands the keys back to the page.
ring() { # <x of the button's centre>: whether a dark ring is drawn around it (the icons are grey)
  shot "$work/ring.png" 40x32+$(($1 - 20))+0
  convert "$work/ring.png" -colorspace gray -format '%[fx:minima < 0.3 ? 1 : 0]' info: |
    sed 's/1/yes/; s/0/no/'
}
minimize_x=708 maximize_x=744 close_x=780
check "no ring before Tab" no "$(ring $maximize_x)"
shot "$work/before.png" "$number_area"
xdotool key Tab Tab
wait_check "Tab, Tab: Maximize shows its ring" yes ring $maximize_x
check "Tab, Tab: Minimize shows none" no "$(ring $minimize_x)"
xdotool key space
wait_check "Space on Maximize: maximized" yes maximized
xdotool key Return
wait_check "Enter on Maximize: restored" no maximized
shot "$work/after.png" "$number_area"
check "pressing a button draws nothing" same "$(same "$work/before.png" "$work/after.png" number)"
xdotool key Tab Tab # past Close, back to the page
check "Tab past Close: no ring" no "$(ring $close_x)"
draws "Space after Tab past Close" xdotool key space
xdotool key Tab Return # from the page to Minimize again
wait_check "Tab, Enter: iconic" Iconic sh -c "xprop -id $window WM_STATE | sed -n 's/.*window state: //p'"
wmctrl -ia "$window"
wait_check "restored" Normal sh -c "xprop -id $window WM_STATE | sed -n 's/.*window state: //p'"
# Back with the keys on the page, not on Minimize: Space draws, and minimizes nothing.
wait_check "restored: no ring on Minimize" no ring $minimize_x
draws "Space once restored" xdotool key space
check "Space once restored leaves the window shown" Normal \
  "$(xprop -id "$window" WM_STATE | sed -n 's/.*window state: //p')"
xdotool key Tab Escape # to Minimize, and the keys back to the page
check "Escape: no ring" no "$(ring $minimize_x)"
draws "Space after Escape" xdotool key space

# A click leaves no button focused: the Space after it draws, and presses nothing.
pointer $maximize_x 16 click 1
wait_check "a click on Maximize: maximized" yes maximized
xdotool key space
sleep 0.7
check "Space after the click leaves the window maximized" yes "$(maximized)"
geometry
pointer $((WIDTH - 56)) 16 click 1
wait_check "a click on Maximize again: restored" no maximized
geometry
pointer 400 450 # off the buttons, which a hovered icon would darken
draws "Space after the click" xdotool key space
check "Space after the click leaves the window restored" no "$(maximized)"
xdotool key ctrl+q
ended "Ctrl+Q after the buttons"

# ---- Third run: Shift+Tab from the page goes to Close, which Space presses ---------------
start
xdotool key shift+Tab
wait_check "Shift+Tab: Close shows its ring" yes ring $close_x
xdotool key space
ended "Shift+Tab, Space on Close"

[ "$failures" -eq 0 ]
