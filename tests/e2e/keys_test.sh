#!/usr/bin/env bash
# The keyboard on the real executable, with real key events: Space and Enter draw a number;
# Up and Down move the bound by 1, with Shift by 10, never below 0, show it in the range
# label while held and a moment after, and store it, so it survives a restart. Runs under
# tests/with-display.sh.
set -euo pipefail
kavo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/app_driver.sh"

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
import -silent -window "$window" "$work/full.png"
convert "$work/full.png" -crop "$label_area" +repage "$work/label-after.png"
check "label still shown a moment after" different \
  "$(same "$work/no-label.png" "$work/label-after.png" label)"
sleep 1.5
check "label gone after the moment" no "$(label_shown)"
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
xdotool key ctrl+q
ended "Ctrl+Q after the restart"

[ "$failures" -eq 0 ]
