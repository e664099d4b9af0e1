# Sourced by end-to-end tests: starts the real executable, drives it with xdotool and reads
# it from outside (screenshots of areas of the window, the stored bound), under
# tests/with-display.sh. Expects `kavo` (the executable) and `work` (a scratch folder).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"

failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# Areas of the 800×600 window: the number in the middle, the range label near the bottom.
number_area=800x300+0+150
label_area=800x80+0+490

# Starts the app with the pointer off the window, waits for its first number, and gives
# it the keyboard. Extra arguments are environment settings for the app.
start() { # [NAME=value…]
  xdotool mousemove 5 5
  env "$@" "$kavo" >"$work/out" 2>"$work/err" &
  app=$!
  find_window || { echo "FAIL: no window titled kavo" >&2; exit 1; }
  wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
  wmctrl -ia "$window"
  geometry
}
# xdotool's search gives up when a window goes away under it, as windows do while an app
# starts: it searches again.
find_window() {
  local deadline=$((SECONDS + 30))
  while [ $SECONDS -lt $deadline ]; do
    window=$(wait_for_window kavo 5) && return 0
    sleep 0.1
  done
  return 1
}
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; } # X, Y, WIDTH, HEIGHT
# Reads the window until its place and size have held for half a second (at most 10 s): the
# window manager takes its time over a move, a resize or a change of state.
settle_geometry() {
  local last="" steady=0 deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    geometry
    if [ "$X $Y $WIDTH $HEIGHT" = "$last" ]; then
      steady=$((steady + 1))
      [ $steady -ge 5 ] && return 0
    else
      steady=0
      last="$X $Y $WIDTH $HEIGHT"
    fi
    sleep 0.1
  done
}
# Read in a subshell: call geometry afterwards to use the new place.
size() { geometry && echo "${WIDTH}x$HEIGHT"; }
place() { geometry && echo "$X,$Y"; }
maximized() {
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ && echo yes || echo no
}

# Waits until `<command…>` prints <expected> (at most 10 s) and checks it.
wait_check() { # <what> <expected> <command…>
  local what=$1 expected=$2 seen deadline=$((SECONDS + 10))
  shift 2
  while :; do
    seen=$("$@")
    [ "$seen" = "$expected" ] || [ $SECONDS -ge $deadline ] && break
    sleep 0.1
  done
  check "$what" "$expected" "$seen"
}

# A screenshot of one area of the window, once it holds still: the number's entry
# animation and the label's fade have ended.
shot() { # <file> <area>
  local i
  sleep 0.2
  for i in $(seq 20); do
    sleep 0.2
    import -silent -window "$window" "$work/full.png"
    convert "$work/full.png" -crop "$2" +repage "$1"
    [ -f "$1.last" ] && compare -metric AE "$1" "$1.last" null: 2>/dev/null && break
    cp "$1" "$1.last"
  done
  rm -f "$1.last"
}
# Whether two shots show the same. The number is compared at a quarter of its size, where a
# glyph edge smoothed a pixel over fades while another digit still differs in hundreds of
# pixels; the label's pale text as it is: another bound differs in tens of pixels.
same() { # <file> <file> number|label
  local differing
  if [ "$3" = number ]; then
    convert "$1" -scale 25% "$work/small-1.png"
    convert "$2" -scale 25% "$work/small-2.png"
    differing=$(compare -metric AE -fuzz 20% "$work/small-1.png" "$work/small-2.png" null: 2>&1 ||
      true)
    [ "${differing%%.*}" -lt 20 ] && echo same || echo different
  else
    compare -metric AE -fuzz 5% "$1" "$2" null: 2>/dev/null && echo same || echo different
  fi
}

# A shot of <area> once it differs from <before> and holds still, or after 5 s as it is then:
# a page slow to draw must not pass for one that drew the same.
changed_shot() { # <before> <file> <area>
  local deadline=$((SECONDS + 5))
  while :; do
    import -silent -window "$window" "$work/full.png"
    convert "$work/full.png" -crop "$3" +repage "$2"
    [ "$(same "$1" "$2" number)" = different ] && break
    [ $SECONDS -lt $deadline ] || return 0
    sleep 0.1
  done
  shot "$2" "$3"
}

# Does <action…> draw a new number? The same number drawn twice in a row (one chance in a
# thousand) looks the same, so an unchanged number gets one more try.
draws() { # <what> <action…>
  local what=$1
  shift
  for _ in 1 2; do
    shot "$work/before.png" "$number_area"
    "$@"
    changed_shot "$work/before.png" "$work/after.png" "$number_area"
    [ "$(same "$work/before.png" "$work/after.png" number)" = different ] && return 0
  done
  check "$what draws a number" different same
}

# Moves the pointer to <x> <y> in the window, and goes on with further xdotool commands.
pointer() { # <x> <y> [command…]
  local x=$((X + $1)) y=$((Y + $2))
  shift 2
  xdotool mousemove "$x" "$y" "$@"
}

# The bound as the page stored it, in the persistent data store, as UTF-16 hex (empty before
# the first drag).
stored_bound() {
  local file
  file=$(find "$XDG_DATA_HOME/com.you.kavo" -name 'orvix_localhost_*.localstorage' 2>/dev/null)
  [ -n "$file" ] || return 0
  # The engine may be writing the file: the read waits for its lock (at most 5 s). A file the
  # engine has made but not yet filled has no table: nothing is stored yet.
  sqlite3 -cmd '.timeout 5000' "$file" \
    "select hex(value) from ItemTable where key = 'kavo_max_range'" 2>/dev/null || true
}
utf16_hex() { printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }

# Waits for the app to end and checks how it ended.
ended() { # <how>
  local status=0
  if ! timeout 10 tail --pid="$app" -f /dev/null; then
    check "$1: exit" exited "still running"
    kill "$app"
  fi
  wait "$app" || status=$?
  check "$1: exit status" 0 "$status"
  check "$1: standard output" "" "$(cat "$work/out")"
  check "$1: standard error" "" "$(app_errors "$work/err")"
}

# What the app wrote on standard error, but for the engine's sandboxed web process saying that
# the session gives it no accessibility bus: a test's private session bus starts nothing on
# demand, where a desktop's starts that bus.
app_errors() { # <file>
  grep -vE "^(\*\* )?\(WebKitWebProcess:[0-9]+\): WARNING \*\*: [0-9:.]+: Can't connect to a11y bus" "$1" |
    grep -v '^$' || true
}
