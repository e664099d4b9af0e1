#!/usr/bin/env bash
# Load and fault figures, on a private virtual display with its own data folders:
#   - greet: 100,000 calls one at a time and 100,000 all in flight, after a warm-up, in Kāvo's
#     shell and page in one process (bench_load); every call answered with its own greeting;
#   - the real app: 10,000 taps and 1,000 drags after a warm-up; the shell's resident memory
#     after each, held to a bound of $bound_kib KiB above the figure after the warm-up;
#   - the stored bound after a drag survives the page's close button, Ctrl+Q, and a kill -9 of
#     the shell one second after the drag;
#   - a killed web process: seconds until the page is back.
# Prints "<figure>\t<value>\t<unit>" lines; exits 1 when a check fails.
# Usage: bench/load.sh <build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
if [ -z "${ORVIX_LOAD_ON_DISPLAY:-}" ]; then
  ORVIX_LOAD_ON_DISPLAY=1 exec "$root/tests/with-display.sh" "$0" "$build"
fi
source "$root/scripts/display.sh"
kavo=$build/kavo/kavo
bound_kib=16384
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill -9 "$app" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
figure() { printf '%s\t%s\t%s\n' "$1" "$2" "$3"; }
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# greet, in process.
"$build/bench/bench_load" || failures=$((failures + 1))

resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$app/status"; }
start() {
  "$kavo" >"$work/out" 2>"$work/err" &
  app=$!
  window=$(wait_for_window kavo 30) || { echo "FAIL: no window titled kavo" >&2; exit 1; }
  wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
  eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
}
ended() { # <how>: waits for the app's end, which must be status 0
  local status=0
  if ! timeout 10 tail --pid="$app" -f /dev/null; then
    check "$1: exit" exited "still running"
    kill -9 "$app"
  fi
  wait "$app" || status=$?
  check "$1: exit status" 0 "$status"
  app=
}
taps() { # <count>
  xdotool mousemove $((X + 400)) $((Y + 300)) click --repeat "$1" --delay 2 1
}
# <count> drags of 40 px, up and down in turn, so that the bound ends where it started.
drags() {
  local x=$((X + 400)) y=$((Y + 300)) i moves=()
  for ((i = 0; i < $1; i++)); do
    local d=$((i % 2 == 0 ? -1 : 1))
    moves+=(mousemove "$x" "$y" mousedown 1 sleep 0.02 mousemove "$x" $((y + 20 * d)) sleep 0.02
      mousemove "$x" $((y + 40 * d)) sleep 0.02 mouseup 1 sleep 0.02)
  done
  xdotool "${moves[@]}"
  sleep 0.5
}
drag_up() { # <pixels>
  local x=$((X + 400)) y=$((Y + 300)) step
  xdotool mousemove "$x" "$y" mousedown 1
  for step in $(seq 5 5 "$1"); do
    xdotool mousemove "$x" $((y - step))
    sleep 0.02
  done
  xdotool mouseup 1
}
stored_bound() {
  local file
  file=$(find "$XDG_DATA_HOME/com.you.kavo" -name 'orvix_localhost_*.localstorage')
  # The value is UTF-16 text; as hexadecimal digits it passes through the shell intact.
  printf '%b' "$(sqlite3 "$file" "select hex(value) from ItemTable where key = 'kavo_max_range'" |
    sed 's/../\\x&/g')" | iconv -f UTF-16LE
}

# Taps and drags in the real app.
start
taps 500
drags 50
sleep 1
warm=$(resident)
figure "real app: shell resident memory after the warm-up (500 taps, 50 drags)" "$warm" KiB
taps 10000
sleep 1
after_taps=$(resident)
figure "real app: shell resident memory after 10,000 taps" "$after_taps" KiB
drags 1000
sleep 1
after_drags=$(resident)
figure "real app: shell resident memory after 1,000 drags" "$after_drags" KiB
for name in after_taps after_drags; do
  check "$name within $bound_kib KiB of the warm-up figure" yes \
    "$([ $((${!name} - warm)) -le $bound_kib ] && echo yes || echo no)"
done
xdotool mousemove $((X + 780)) $((Y + 16)) click 1 # the page's close button
ended "close button after the load"
check "bound after the balanced drags" 999 "$(stored_bound)"

# The bound stored by a drag survives every way the app ends.
for how in "close button" "Ctrl+Q" "kill -9 one second after the drag"; do
  expected=$(($(stored_bound) + 10))
  start
  drag_up 50
  case $how in
  "close button")
    xdotool mousemove $((X + 780)) $((Y + 16)) click 1
    ended "$how"
    ;;
  "Ctrl+Q")
    xdotool windowactivate --sync "$window" key ctrl+q
    ended "$how"
    ;;
  *)
    sleep 1
    kill -9 "$app"
    wait "$app" 2>/dev/null || true
    app=
    sleep 1 # the engine's own processes go with the shell
    ;;
  esac
  figure "stored bound after a drag and the $how" "$(stored_bound)" "(expected $expected)"
  check "stored bound after the $how" "$expected" "$(stored_bound)"
done

# A killed web process: the page comes back.
start
web=$(pgrep -P "$app" -f WebKitWebProcess | head -n 1)
started=$(date +%s%N)
kill -9 "$web"
until pgrep -P "$app" -f WebKitWebProcess | grep -qv "^$web\$"; do sleep 0.05; done
wait_for_page "$window" "$work/again.png" 30 || check "page back after the crash" yes no
figure "web process killed: page back after" $((($(date +%s%N) - started) / 1000000)) ms
figure "web process killed: lines on standard error" "$(grep -c . "$work/err")" lines
xdotool windowactivate --sync "$window" key ctrl+q
ended "Ctrl+Q after the crash"

[ "$failures" -eq 0 ]
