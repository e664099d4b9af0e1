#!/usr/bin/env bash
# The second example app (examples/windows) on headless sway, built against the shell's
# installed package, driven with a virtual keyboard through the compositor and read through
# sway's tree: what Wayland lets an app do with a second window. The page opens it, sets its
# title and size (Wayland gives a client no place to set: the compositor places it), hides and
# shows it, and closes it; the native side's ticks reach both pages (each marks its window's
# title) and the page's event reaches the native side. Closing the last window ends the app
# with 0.
#   windows_test.sh <build> <example source>
set -euo pipefail
build=$1
example=$2
work=$(mktemp -d)
cmake --install "$build" --prefix "$work/prefix" --component orvix >/dev/null
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$example" -B "$work/windows" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/windows" -j"$(nproc)" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }

source "$(dirname "$0")/compositor.sh"
start_compositor sway
trap 'kill "$app" 2>/dev/null || true; stop_compositor; rm -rf "$work"' EXIT
program=$(session_copy "$work/windows/windows")
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}
wait_check() { # <what> <expected> <command…>
  local what=$1 expected=$2 seen deadline=$((SECONDS + 15))
  shift 2
  while :; do
    seen=$("$@")
    [ "$seen" = "$expected" ] || [ $SECONDS -ge $deadline ] && break
    sleep 0.1
  done
  check "$what" "$expected" "$seen"
}

as_user swaymsg 'for_window [app_id="org.example.windows"] floating enable' >/dev/null
# One keyboard for the whole session (a device that comes and goes loses the first keys).
as_user_background wtype -s 3600000 -k Shift_L
_session_programs+=($!)
as_user_background "$program" >"$session/out" 2>"$session/err"
app=$!

nodes() { as_user swaymsg -t get_tree -r | jq -c '[.. | objects | select(.app_id? == "org.example.windows")]'; }
count() { nodes | jq length; }
# The title of the window whose title matches <regex>, and its size.
title_like() { nodes | jq -r --arg r "$1" '[.[] | select(.name | test($r))][0].name // empty'; }
size_like() {
  nodes | jq -r --arg r "$1" '[.[] | select(.name | test($r))][0] | "\(.rect.width)x\(.rect.height)"'
}
main_focused() {
  [[ "$(nodes | jq -r '[.[] | select(.focused)][0].name // empty')" == windows-main* ]] &&
    echo yes || echo no
}
second_width() { size_like '^windows-second' | cut -dx -f1; }
# A key pressed in the main window's page, once the compositor has given it the keyboard.
press() { # <key> [modifier]
  as_user swaymsg '[app_id="org.example.windows" title="^windows-main"] focus' >/dev/null
  wait_check "main window focused for $1" yes main_focused
  if [ $# -gt 1 ]; then
    as_user wtype -M "$2" -k "$1" -m "$2"
  else
    as_user wtype -k "$1"
  fi
}

wait_check "main window title after a tick" "windows-main tick" title_like '^windows-main'
press o
wait_check "second window opened, its page hearing the ticks" "second tick" title_like '^second'
press s
wait_check "second window title set by the page" "windows-second tick" title_like '^windows-second'
# The size the page set is the window's content; GTK's own title bar of a decorated window
# adds to its height.
wait_check "second window width" 360 second_width
press h
wait_check "second window hidden" 1 count
press v
wait_check "second window shown again" 2 count
press e
wait_check "what the page said, heard by the native side" "windows-main tick heard hello" \
  title_like '^windows-main'
press c
wait_check "second window closed" 1 count
press w ctrl
status=timeout
for _ in $(seq 100); do
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
[ "$status" = timeout ] || app=
check "exit status after the last window closed" 0 "$status"
check "standard output" "" "$(cat "$session/out")"
if [ "$failures" -ne 0 ]; then
  cat "$session/err" >&2
  exit 1
fi
echo "second example app on sway: a second window opened, titled, sized, hidden, shown and closed; native events both ways; exit 0"
