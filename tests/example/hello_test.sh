#!/usr/bin/env bash
# The shell as another app takes it: installed from <build> as a package of its own, the
# example app configured against it in a tree of its own and built, then run on the virtual
# display: its page shows, its own command, granted by its own manifest, answers a press of its
# button, and its Close button ends it with status 0. Then the same app with a capability that
# leaves the command out, whose press is refused; and a development build, against a shell
# built with ORVIX_DEV in <build>/example-dev-shell, whose page is edited on disk while it runs
# and shows the edit without a rebuild. Runs under tests/with-display.sh.
#   hello_test.sh <build> <example source> <source root>
set -euo pipefail
build=$1
example=$2
root=$3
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
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# build_app <source> <tree> <prefix>: the example configured against the package at <prefix>.
build_app() {
  cmake -S "$1" -B "$2" -DCMAKE_PREFIX_PATH="$3" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    >"$2.configure.log" 2>&1 || { cat "$2.configure.log" >&2; exit 1; }
  cmake --build "$2" -j"$(nproc)" >"$2.build.log" 2>&1 || { cat "$2.build.log" >&2; exit 1; }
}

answer_area=440x150+20+80 # the answer's line, under the buttons

# start_app <executable>: runs it with a scratch data folder and waits for its page.
start_app() {
  rm -rf "$work/data"
  XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    "$1" >"$work/out" 2>"$work/err" &
  app=$!
  window=$(wait_for_window hello 30) || { cat "$work/err" >&2; echo "FAIL: no window titled hello" >&2; exit 1; }
  wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
  wmctrl -ia "$window"
  wait_check "the window active" "$window" active_window
}

active_window() { xdotool getactivewindow 2>/dev/null || true; }

# How many pixels of <png> are near <colour>.
pixels_of() { # <png> <colour>
  convert "$1" -alpha off -fuzz 20% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Presses Shout (it has the focus) and waits, at most 5 s, for the answer's line to hold text
# in <colour>: green for an answer, red for a refusal.
shout_shows() { # <colour>
  local i
  xdotool key space
  for i in $(seq 25); do
    shot "$work/answer.png" "$answer_area"
    if [ "$(pixels_of "$work/answer.png" "$1")" -gt 50 ]; then
      echo yes
      return
    fi
  done
  echo no
}

# Waits for the app to end, at most 10 s; `status` is its exit status, or "timeout".
ended() {
  local i
  status=timeout
  for i in $(seq 100); do
    if ! kill -0 "$app" 2>/dev/null; then
      wait "$app" && status=0 || status=$?
      break
    fi
    sleep 0.1
  done
  [ "$status" = timeout ] || app=
}

stop_app() {
  if [ -n "$app" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  app=
}

green='#0b6e2f'
red='#b00020'

# The example as it is: its own command, granted by its own manifest, answers.
build_app "$example" "$work/hello" "$work/prefix"
start_app "$work/hello/hello"
check "the command's answer shown" yes "$(shout_shows "$green")"
# Tab to Close, and press it.
xdotool key Tab space
ended
check "exit status after Close" 0 "$status"
check "standard output" "" "$(cat "$work/out")"

# A capability that leaves the command out: the bridge refuses it, since the app has a manifest.
cp -r "$example" "$work/refused-src"
sed -i 's/, "app:allow-shout"//' "$work/refused-src/capabilities/default.json"
check "capability without the command" 0 "$(grep -c 'app:allow-shout' "$work/refused-src/capabilities/default.json")"
build_app "$work/refused-src" "$work/refused" "$work/prefix"
start_app "$work/refused/hello"
check "the command refused" yes "$(shout_shows "$red")"
stop_app

# A development build: the shell built with ORVIX_DEV and installed, the example against it,
# its page edited on disk while it runs.
dev_shell="$build/example-dev-shell"
cmake -S "$root" -B "$dev_shell" -DCMAKE_BUILD_TYPE=Release -DORVIX_DEV=ON -DBUILD_TESTING=OFF \
  "${launcher[@]}" >"$work/dev-configure.log" 2>&1 || { cat "$work/dev-configure.log" >&2; exit 1; }
cmake --build "$dev_shell" -j"$(nproc)" --target orvix orvix_pack_assets orvix_acl_tool \
  >"$work/dev-build.log" 2>&1 || { cat "$work/dev-build.log" >&2; exit 1; }
cmake --install "$dev_shell" --prefix "$work/dev-prefix" --component orvix >/dev/null
cp -r "$example" "$work/dev-src"
build_app "$work/dev-src" "$work/dev" "$work/dev-prefix"
start_app "$work/dev/hello"
check "development build: the command's answer shown" yes "$(shout_shows "$green")"
page_area=440x40+20+270 # the page's background, below the answer
shot "$work/before-edit.png" "$page_area"
check "background before the edit" 0 "$(pixels_of "$work/before-edit.png" '#2040c0')"
sed -i 's/background: #ffffff/background: #2040c0/' "$work/dev-src/web/index.html"
reloaded=no
for _ in $(seq 50); do
  import -silent -window "$window" "$work/full.png" 2>/dev/null &&
    convert "$work/full.png" -crop "$page_area" +repage "$work/after-edit.png" &&
    [ "$(pixels_of "$work/after-edit.png" '#2040c0')" -gt 10000 ] && { reloaded=yes; break; }
  sleep 0.2
done
check "the edited page shown without a rebuild" yes "$reloaded"
check "nothing rebuilt" "" "$(find "$work/dev" -newer "$work/dev-src/web/index.html" -name hello)"
xdotool key Tab space
ended
check "development build: exit status after Close" 0 "$status"

if [ "$failures" -ne 0 ]; then
  cat "$work/err" >&2
  exit 1
fi
echo "example app: installed package, build, page, own command granted and refused, close, and a development build reloading its edited page all passed"
