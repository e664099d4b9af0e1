#!/usr/bin/env bash
# Ctrl+Q pressed right after a drag keeps the drag, on a busy machine: the app and its web
# process share two cores with loops that keep both busy, and the web process gets no time at
# all while the release and the quit key come, so the engine still holds the drag's release
# for the page when the quit begins. Each round starts the app, drags the bound up by 10,
# quits with Ctrl+Q at once and reads the bound the page stored. Runs under
# tests/with-display.sh; a second argument sets the number of rounds.
set -euo pipefail
kavo=$1
rounds=${2:-4}
source "$(dirname "$0")/../../scripts/display.sh"
work=$(mktemp -d)
hogs=()
app=
web=
# Whatever happens, nothing of a round is left behind: the loops, a stopped web process, the app.
trap 'stop_hogs; [ -z "$web" ] || kill -CONT $web 2>/dev/null; [ -z "$app" ] || kill "$app" 2>/dev/null
  rm -rf "$work"' EXIT
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# Two of the cores this may run on; on a machine with one, the app shares that one.
cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done | head -n 2 | paste -sd, -)
# Loops that keep the app's cores busy; started once the page is up, so that a start on a busy
# machine is not taken for a page that hangs.
start_hogs() {
  local _
  for _ in 1 2 3; do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    hogs+=($!)
  done
}
stop_hogs() {
  [ ${#hogs[@]} -eq 0 ] || kill "${hogs[@]}" 2>/dev/null || true
  hogs=()
}

# The web process showing the app's page: a descendant of the app (it may run in a sandbox).
web_process() { # <pid>
  local child
  for child in $(pgrep -P "$1"); do
    [ "$(ps -o comm= -p "$child")" = WebKitWebProces ] && echo "$child"
    web_process "$child"
  done
}

stored_bound() {
  local file
  file=$(find "$XDG_DATA_HOME/com.you.kavo" -name 'orvix_localhost_*.localstorage' 2>/dev/null)
  [ -n "$file" ] || return 0
  local hex
  hex=$(sqlite3 "$file" "select hex(value) from ItemTable where key = 'kavo_max_range'")
  printf '%b' "$(sed 's/../\\x&/g' <<<"$hex")" | iconv -f UTF-16LE -t UTF-8
}

bound=999 # the page's default
for round in $(seq "$rounds"); do
  xdotool mousemove 5 5
  taskset -c "$cores" "$kavo" >"$work/out" 2>"$work/err" &
  app=$!
  window=
  deadline=$((SECONDS + 60))
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
    window=$(wait_for_window kavo 5) || sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL: round $round: no window titled kavo" >&2; exit 1; }
  wait_for_page "$window" "$work/page.png" 60 || check "round $round: page painted" yes no
  eval "$(xdotool getwindowgeometry --shell "$window")"
  wmctrl -ia "$window"
  start_hogs
  x=$((X + 400)) y=$((Y + 450))
  # Up by 50 px in steps of 5, each 20 ms after the one before; then at once the release and
  # the quit key.
  chain=(mousemove "$x" "$y" mousedown 1)
  for step in $(seq 10); do
    chain+=(sleep 0.02 mousemove "$x" $((y - 5 * step)))
  done
  xdotool "${chain[@]}"
  # The page's web process gets no time at all for a second, as on a machine far busier: the
  # release and the quit key come while it cannot take them up.
  web=$(web_process "$app")
  [ -n "$web" ] || check "round $round: the web process found" yes no
  [ -z "$web" ] || kill -STOP $web
  xdotool mouseup 1 key ctrl+q
  sleep 1
  [ -z "$web" ] || kill -CONT $web
  web=
  status=0
  if ! timeout 30 tail --pid="$app" -f /dev/null; then
    check "round $round: exit" exited "still running"
    kill "$app"
  fi
  wait "$app" || status=$?
  app=
  stop_hogs
  check "round $round: exit status" 0 "$status"
  check "round $round: standard output" "" "$(cat "$work/out")"
  check "round $round: standard error" "" "$(cat "$work/err")"
  bound=$((bound + 10))
  seen=$(stored_bound)
  check "round $round: bound stored before Ctrl+Q" "$bound" "$seen"
  [[ "$seen" =~ ^[0-9]+$ ]] && bound=$seen # the next round goes on from what was kept
done

[ "$failures" -eq 0 ]
