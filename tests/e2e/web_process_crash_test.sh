#!/usr/bin/env bash
# The real executable when its web process is killed: the page comes back (a tap draws a new
# number again) and standard error holds one line about it; a web process killed three times
# within ten seconds is not started again, the window closes and the process ends with
# status 0. Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
source "$(dirname "$0")/../../scripts/display.sh"
work=$(mktemp -d)
trap 'kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# The shell's web process now, or nothing; waits up to <seconds> for one other than <old>.
web_process() { # <old pid or ""> <seconds>
  local deadline=$((SECONDS + $2)) pid
  while [ $SECONDS -lt $deadline ]; do
    pid=$(pgrep -P "$app" -f WebKitWebProcess | head -n 1 || true)
    # In the engine's sandbox, the process that shows the page is the last below the
    # sandbox's launcher, once the launcher has started it.
    while [ -n "$pid" ] && child=$(pgrep -P "$pid" | head -n 1); do
      pid=$child
    done
    if [ -n "$pid" ] && [ "$pid" != "$1" ] &&
      [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ]; then
      echo "$pid"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Whether the page answers a tap: one of a few taps changes what the window shows within
# 5 s (a tap draws a new number; the same number three times running is one chance in a
# billion).
page_answers_taps() {
  local tap deadline
  import -silent -window "$window" "$work/before.png"
  for tap in 1 2 3; do
    xdotool mousemove $((X + 400)) $((Y + 300)) click 1
    deadline=$((SECONDS + 5))
    while [ $SECONDS -lt $deadline ]; do
      sleep 0.2
      import -silent -window "$window" "$work/after.png"
      if ! compare -metric AE "$work/before.png" "$work/after.png" null: 2>/dev/null; then
        return 0
      fi
    done
  done
  return 1
}

stderr_lines() { grep -c . "$work/err" || true; }
reloading="orvix: the web process of window \`main\` ended unexpectedly; reloading its page"
closing="orvix: the web process of window \`main\` ended unexpectedly; it keeps ending, so the window closes"

"$kavo" >"$work/out" 2>"$work/err" &
app=$!
window=$(wait_for_window kavo 30) || { echo "FAIL: no window titled kavo" >&2; exit 1; }
wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
first=$(web_process "" 10) || { echo "FAIL: no web process under the shell" >&2; exit 1; }

# One crash: the page is loaded again in a new web process.
kill -9 "$first"
second=$(web_process "$first" 15) || check "a new web process" started none
wait_for_page "$window" "$work/again.png" 30 || check "page painted again" yes no
page_answers_taps || check "page answers taps after the crash" yes no
check "standard error after one crash" "$reloading" "$(cat "$work/err")"
check "shell still running" yes "$(kill -0 "$app" 2>/dev/null && echo yes || echo no)"

# Sleep past the ten seconds, so that the first crash no longer counts, then three in a row:
# each of the first two is followed by a new web process, killed once it has had a moment to
# load the page (one killed while it is still being launched takes the engine's launcher,
# and with it the shell, down).
sleep 10
current=${second:-}
for crash in 1 2 3; do
  kill -9 "$current"
  if [ "$crash" -lt 3 ]; then
    current=$(web_process "$current" 15) || { check "web process after crash $crash" started none; break; }
    sleep 1.5
  fi
done
status=0
if ! timeout 15 tail --pid="$app" -f /dev/null; then
  check "exit after three crashes" exited "still running"
  kill -9 "$app"
fi
wait "$app" || status=$?
check "exit status" 0 "$status"
check "standard output" "" "$(cat "$work/out")"
check "standard error after four crashes" \
  "$(printf '%s\n' "$reloading" "$reloading" "$reloading" "$closing")" "$(cat "$work/err")"

[ "$failures" -eq 0 ]
