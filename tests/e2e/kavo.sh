# Sourced by the end-to-end tests of the window: starting Kāvo on the private display,
# checking, reading the window and the page from outside, and how the app ended.
# Expects `kavo` (the executable) and `work` (a scratch folder).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"

failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# Starts the app with the environment given and waits for its page.
start() { # [NAME=value…]
  xdotool mousemove 0 0 # off the window: a hovered button changes colour
  env "$@" "$kavo" >"$work/out" 2>"$work/err" &
  app=$!
  find_window || { echo "FAIL: no window titled kavo" >&2; exit 1; }
  wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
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
# Read in a subshell: call geometry afterwards to use the new place.
size() { geometry && echo "${WIDTH}x$HEIGHT"; }
place() { geometry && echo "$X,$Y"; }
maximized() {
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ && echo yes || echo no
}

# Waits until `<command…>` prints <expected> (at most 5 s) and checks it.
wait_check() { # <what> <expected> <command…>
  local what=$1 expected=$2 seen i
  shift 2
  for i in $(seq 50); do
    seen=$("$@")
    [ "$seen" = "$expected" ] && break
    sleep 0.1
  done
  check "$what" "$expected" "$seen"
}

# Waits for the app to end and checks that it ended well, saying nothing.
ended() { # <how>
  local status=0
  if ! timeout 10 tail --pid="$app" -f /dev/null; then
    check "$1: exit" exited "still running"
    kill "$app"
  fi
  wait "$app" || status=$?
  check "$1: exit status" 0 "$status"
  check "$1: standard output" "" "$(cat "$work/out")"
  check "$1: standard error" "" "$(cat "$work/err")"
}

# The bound as the page stored it (empty before the first drag).
stored_bound() {
  local file
  file=$(find "$XDG_DATA_HOME/com.you.kavo" -name 'orvix_localhost_*.localstorage' 2>/dev/null)
  [ -n "$file" ] || return 0
  sqlite3 "$file" "select hex(value) from ItemTable where key = 'kavo_max_range'"
}
utf16_hex() { printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
