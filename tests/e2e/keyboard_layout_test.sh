#!/usr/bin/env bash
# The shell's shortcuts with a non-Latin keyboard layout active: Ctrl and the physical Q, W
# or M key quit, close or minimize as they do with a Latin layout, by the Latin letter the
# keymap's Latin layout gives that key, or the key's letter on a US keyboard when the keymap
# has no Latin layout. Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/app_driver.sh"

wm_state() { xprop -id "$window" WM_STATE | sed -n 's/.*window state: //p'; }

# Russian beside US, the Russian one active: Ctrl and the Q key send Ctrl+Cyrillic_shorti.
setxkbmap -layout us,ru
start
wmctrl -ia "$window"
xdotool key ctrl+Cyrillic_shorti
ended "Russian: Ctrl+Q"

# Greek: the W key sends ς, the M key μ.
setxkbmap -layout us,gr
start
wmctrl -ia "$window"
xdotool key ctrl+Greek_mu
wait_check "Greek: Ctrl+M: iconic" Iconic wm_state
wmctrl -ia "$window"
wait_check "Greek: restored after Ctrl+M" Normal wm_state
xdotool key ctrl+Greek_finalsmallsigma
ended "Greek: Ctrl+W"

# A key of the Russian layout that no shortcut names (Ctrl and the A key, ф) does nothing.
setxkbmap -layout us,ru
start
wmctrl -ia "$window"
xdotool key ctrl+Cyrillic_ef
sleep 1
check "Russian: Ctrl+A leaves the app running" yes "$(kill -0 "$app" && echo yes || echo no)"
xdotool key ctrl+Cyrillic_shorti
ended "Russian: Ctrl+Q after Ctrl+A"
# Russian alone: no layout of the keymap says which Latin letter the key is.
setxkbmap -layout ru
start
wmctrl -ia "$window"
xdotool key ctrl+Cyrillic_shorti
ended "Russian alone: Ctrl+Q"
[ "$failures" -eq 0 ]
