#!/usr/bin/env bash
# The shell as another app takes it: installed from <build> as a package of its own, the
# example app configured against it in a tree of its own and built, then run on the virtual
# display: its page shows, its own command answers a press of its button, and its Close
# button ends it with status 0. Runs under tests/with-display.sh.
#   hello_test.sh <build> <example source>
set -euo pipefail
build=$1
example=$2
source "$(dirname "$0")/../e2e/app_driver.sh" # check, shot
work=$(mktemp -d)
trap 'kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
app=

# The package, and nothing of the shell's insides.
cmake --install "$build" --prefix "$work/prefix" --component orvix >/dev/null
for file in include/orvix/app.hpp include/orvix/opener/service.hpp bin/orvix-pack-assets \
  bin/orvix-acl-resolve lib/cmake/orvix/orvixConfig.cmake share/orvix/permissions/core.json; do
  check "installed $file" yes "$([ -e "$work/prefix/$file" ] && echo yes || echo no)"
done
check "headers besides the public ones" "" \
  "$(find "$work/prefix/include/orvix" -name '*.hpp' | grep -E '/(bridge|wire|platform|shell)/' || true)"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$example" -B "$work/hello" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/hello" -j"$(nproc)" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }

answer_area=440x150+20+80 # the answer's line, under the buttons

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  "$work/hello/hello" >"$work/out" 2>"$work/err" &
app=$!
window=$(wait_for_window hello 30) || { cat "$work/err" >&2; echo "FAIL: no window titled hello" >&2; exit 1; }
wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
wmctrl -ia "$window"
active_window() { xdotool getactivewindow 2>/dev/null || true; }
wait_check "the window active" "$window" active_window
shot "$work/before.png" "$answer_area"
# The Shout button has the focus: Space presses it; only the command's answer fills the line.
xdotool key space
answered=no
for _ in $(seq 25); do
  shot "$work/after.png" "$answer_area"
  if ! compare -metric AE -fuzz 5% "$work/before.png" "$work/after.png" null: 2>/dev/null; then
    answered=yes
    break
  fi
done
check "the command's answer shown" yes "$answered"
# Tab to Close, and press it.
xdotool key Tab space
status=timeout
for _ in $(seq 100); do
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
check "exit status after Close" 0 "$status"
check "standard output" "" "$(cat "$work/out")"
[ "$status" = timeout ] || app=

if [ "$failures" -ne 0 ]; then
  cat "$work/err" >&2
  exit 1
fi
echo "example app: installed package, build, page, command and close all passed"
