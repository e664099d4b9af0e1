#!/usr/bin/env bash
# The second example app, as another app author builds it: the shell installed from <build> as
# a package of its own, examples/windows configured against it in a tree of its own and built,
# then run on the virtual display and read only from outside (window titles, sizes, places and
# map states from the X server and the window manager). Its page opens a second window while it
# runs, sets its title, size and place, hides and shows it, and closes it; its native side sends
# both pages an event once a second (each page then marks its window's title) and hears one the
# page sends (every later tick carries it back). Runs under tests/with-display.sh.
#   windows_test.sh <build> <example source> [screenshot]
set -euo pipefail
build=$1
example=$2
screenshot=${3:-}
source "$(dirname "$0")/../e2e/app_driver.sh" # check, wait_check
work=$(mktemp -d)
trap 'kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
app=

cmake --install "$build" --prefix "$work/prefix" --component orvix >/dev/null
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$example" -B "$work/windows" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/windows" -j"$(nproc)" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  "$work/windows/windows" >"$work/out" 2>"$work/err" &
app=$!

# The window whose title matches <pattern> (an extended regular expression), or nothing.
window_named() { xdotool search --name "$1" 2>/dev/null | head -n 1 || true; }
title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }
# The frame's place and the window's size, as xwininfo gives them: WIDTHxHEIGHT+X+Y.
geometry_of() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^  -geometry //p'; }
map_state_of() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^  Map State: //p'; }
active_window() { xdotool getactivewindow 2>/dev/null || true; }
# Presses a key in the main window's page, once the main window has the keyboard (a window
# opened since takes it).
press() {
  wmctrl -ia "$main"
  wait_check "main window active for $1" "$main" active_window
  xdotool key "$1"
}

main=$(wait_for_window 'windows-main( tick.*)?' 30) || { cat "$work/err" >&2; echo "FAIL: no main window" >&2; exit 1; }
wait_for_page "$main" "$work/page.png" 30 || check "main page painted" yes no

# The native side's ticks reach the first page: it marks its window's title.
wait_check "main window title after a tick" "windows-main tick" title_of "$main"

press o
second=
for _ in $(seq 100); do
  second=$(window_named '^second( tick)?$')
  [ -n "$second" ] && break
  sleep 0.1
done
check "second window opened" yes "$([ -n "$second" ] && echo yes || echo no)"
# Its page hears the same ticks.
wait_check "second window title after a tick" "second tick" title_of "$second"

press s
wait_check "second window title set by the page" "windows-second tick" title_of "$second"
wait_check "second window size and place" "360x240+500+60" geometry_of "$second"
if [ -n "$screenshot" ]; then
  import -silent -window root "$screenshot"
fi

press h
wait_check "second window hidden" IsUnMapped map_state_of "$second"
press v
wait_check "second window shown again" IsViewable map_state_of "$second"

# The page tells the native side; the ticks carry it back.
press e
wait_check "what the page said, heard" "windows-main tick heard hello" title_of "$main"

press c
wait_check "second window closed" "" window_named '^windows-second( tick)?$'
check "the app still runs with its first window" yes "$(kill -0 "$app" 2>/dev/null && echo yes || echo no)"

# Closing the last window ends the app with 0.
press ctrl+w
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
check "standard output" "" "$(cat "$work/out")"

if [ "$failures" -ne 0 ]; then
  cat "$work/err" >&2
  exit 1
fi
echo "second example app: a window opened, set, hidden, shown and closed from the page; native events heard by both pages and from a page; exit 0"
