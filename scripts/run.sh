#!/usr/bin/env bash
# Builds and runs Kāvo on the desktop's display, X11 or Wayland. Without a display it runs
# on a virtual one, saves a screenshot once the page is on screen, says where, and closes
# the app.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
source "$root/scripts/display.sh"
build="$root/build"
if [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${DISPLAY:-}" ]; then
  setup_project "$build" kavo
  exec "$build/kavo/kavo"
fi

install_missing_packages "${run_display_packages[@]}"
setup_project "$build" kavo
start_virtual_display
"$build/kavo/kavo" &
app=$!
window=$(wait_for_window kavo 30) || { echo "the window did not appear" >&2; exit 1; }
shot="$root/build/kavo-screenshot.png"
wait_for_page "$window" "$shot" 30 || { echo "the page did not show" >&2; exit 1; }
echo "screenshot: $shot"
wmctrl -ic "$window"
wait "$app"
