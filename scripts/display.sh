# Sourced: a private virtual display with a window manager, and helpers to read it.

# Starts Xvfb on a free display number and openbox on it; both end with the shell.
start_virtual_display() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  _xvfb=$!
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  # No accessibility bus runs here; keep GTK from warning about it.
  export NO_AT_BRIDGE=1
  local wm_log
  wm_log=$(mktemp)
  openbox >/dev/null 2>"$wm_log" &
  _wm=$!
  trap 'kill $_wm $_xvfb 2>/dev/null || true' EXIT
  # A loaded two-core machine can take several seconds. A window manager that ends before it
  # is up is started again, and what it said is shown if it never comes up.
  local starts=1 deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      rm -f "$wm_log"
      return 0
    fi
    if ! kill -0 "$_wm" 2>/dev/null && [ "$starts" -lt 3 ]; then
      openbox >/dev/null 2>>"$wm_log" &
      _wm=$!
      starts=$((starts + 1))
    fi
    sleep 0.05
  done
  echo "the window manager did not start ($starts starts):" >&2
  cat "$wm_log" >&2
  rm -f "$wm_log"
  return 1
}

# Prints the id of the first visible window titled exactly <title>.
wait_for_window() {
  local title=$1 seconds=$2 id
  id=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null |
    head -n 1) || return 1
  [ -n "$id" ] && echo "$id"
}

# Saves a screenshot of the window to <file> once something is drawn in it: a web
# view that has not painted its page yet is one flat colour.
wait_for_page() {
  local window=$1 file=$2 seconds=$3 deadline spread
  deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt $deadline ]; do
    if import -silent -window "$window" "$file" 2>/dev/null; then
      spread=$(convert "$file" -format '%[fx:standard_deviation>0.01]' info:)
      if [ "$spread" = 1 ]; then
        sleep 0.5 # the page's entry animation settles
        import -silent -window "$window" "$file" 2>/dev/null
        return 0
      fi
    fi
    sleep 0.2
  done
  return 1
}
