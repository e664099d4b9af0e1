#!/usr/bin/env bash
# The real executable on a virtual display with a window manager: one undecorated
# 800×600 window titled "kavo" shows the page; closing it ends the process with 0.
# Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
source "$(dirname "$0")/../../scripts/display.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

"$kavo" >"$work/out" 2>"$work/err" &
app=$!
window=$(wait_for_window kavo 30) || { echo "FAIL: no window titled kavo" >&2; exit 1; }

check "top-level windows" 1 "$(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*' | wc -l)"
check "window title" kavo "$(xdotool getwindowname "$window")"
geometry=$(xwininfo -id "$window")
check "width" 800 "$(awk '/Width:/ {print $2}' <<<"$geometry")"
check "height" 600 "$(awk '/Height:/ {print $2}' <<<"$geometry")"
check "decorations" "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0" \
  "$(xprop -id "$window" _MOTIF_WM_HINTS)"
wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no

wmctrl -ic "$window"
status=0
timeout 10 tail --pid="$app" -f /dev/null || check "exit after close" exited "still running"
wait "$app" || status=$?
check "exit status" 0 "$status"
check "standard output" "" "$(cat "$work/out")"
check "standard error" "" "$(cat "$work/err")"
[ "$failures" -eq 0 ]
