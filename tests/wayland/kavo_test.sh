#!/usr/bin/env bash
# The real executable on a Wayland compositor (headless sway with a floating window, or
# GNOME's mutter nested on a virtual X display), driven with real input through the
# compositor: under sway a virtual pointer and a virtual keyboard, under mutter the X
# display's pointer and keyboard, which it takes as its own. The first number shows; a tap draws; a drag in the body stores the bound, which survives a restart;
# a press and move on the title bar moves the window; a double press on it asks to maximize,
# the next one to restore; the three buttons minimize, maximize and restore, and close; the
# side buttons draw; the border inside the edges resizes the window; F11 toggles full screen;
# Ctrl+M minimizes, Ctrl+W closes and Ctrl+Q quits, also typed on a Russian layout; a close by
# the compositor ends the app with status 0.
#
# Usage: kavo_test.sh <sway|mutter> <kavo> <virtual_pointer>
#
# Read from outside only: what the page shows from screenshots of the window's areas; the
# bound from the page's local-storage file; the window's place, size and full-screen state
# from sway's tree, or under mutter, which has no such interface, from its output as it
# shows (the window is the white rectangle on the compositor's dark background, and full
# screen is that rectangle covering the output). sway does not maximize or minimize a
# floating window (it has no such states) and mutter does, so both are checked by the
# requests the app makes, which the app's Wayland library writes on standard error when
# asked to, and under mutter by the window too.
set -euo pipefail
source "$(dirname "$0")/compositor.sh"
start_compositor "$1"
kavo=$(session_copy "$2")
pointer_program=$(session_copy "$3")
work="$session/work"
as_user mkdir "$work"
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# ---- Input ------------------------------------------------------------------------------
# The pointer takes lines of commands separated by ';': move X Y, down BUTTON, up BUTTON
# (left, middle, right, side, extra), sleep MS. Keys are named as xdotool names them
# (F11, ctrl+m), each argument one key.
keyboard=
app=
if [ "$compositor" = sway ]; then
  # One pointer and one keyboard for the whole session: a device that comes and goes loses
  # the first events sent to a client that has still to bind it.
  coproc pointer_io {
    exec "${_as_user[@]}" "$pointer_program" "$layout_width" "$layout_height" 2>"$work/pointer.err"
  }
  pointer_commands() { # <commands>: sends one line, waits until the compositor took it
    local ack
    echo "$1" >&"${pointer_io[1]}"
    read -r -t 30 -u "${pointer_io[0]}" ack && [ "$ack" = ok ] || {
      echo "the virtual pointer failed: $(cat "$work/pointer.err")" >&2
      exit 1
    }
  }
  as_user_background wtype -s 3600000 -k Shift_L
  keyboard=$!
  key() { # <key…>, each as wtype's press of its modifiers, the key, their release
    local name parts args=() i
    for name in "$@"; do
      IFS=+ read -ra parts <<<"$name"
      for ((i = 0; i < ${#parts[@]} - 1; i++)); do args+=(-M "${parts[$i]}"); done
      args+=(-k "${parts[-1]}")
      for ((i = 0; i < ${#parts[@]} - 1; i++)); do args+=(-m "${parts[$i]}"); done
    done
    as_user wtype "${args[@]}"
  }
else
  # The same commands as one xdotool chain on the display mutter takes its input from.
  pointer_commands() { # <commands>
    local IFS=';' command verb a b chain=()
    for command in $1; do
      IFS=' ' read -r verb a b <<<"$command"
      case $verb in
        move) chain+=(mousemove "$a" "$b") ;;
        down | up)
          chain+=("mouse$verb")
          case $a in left) chain+=(1) ;; middle) chain+=(2) ;; right) chain+=(3) ;;
            side) chain+=(8) ;; extra) chain+=(9) ;; *) chain+=("$a") ;; esac
          ;;
        sleep) chain+=(sleep "$(awk -v ms="$a" 'BEGIN { printf "%.3f", ms / 1000 }')") ;;
        "") ;;
        *)
          echo "the pointer cannot read '$command'" >&2
          exit 1
          ;;
      esac
    done
    as_user xdotool "${chain[@]}"
  }
  key() { as_user xdotool key --delay 30 "$@"; }
fi
trap 'kill $keyboard ${pointer_io_PID:-} $app 2>/dev/null || true; stop_compositor' EXIT

# ---- The window, from the compositor -----------------------------------------------------
if [ "$compositor" = sway ]; then
  kavo_node() { as_user swaymsg -t get_tree -r | jq -c '[.. | objects | select(.app_id? == "com.you.kavo")]'; }
  window_rect() { # prints X=… Y=… WIDTH=… HEIGHT=…, or nothing when there is no window
    kavo_node | jq -r '.[0].rect // empty | "X=\(.x) Y=\(.y) WIDTH=\(.width) HEIGHT=\(.height)"'
  }
  windows() { kavo_node | jq length; }
  fullscreen() { kavo_node | jq -r '.[0].fullscreen_mode'; }
  # The compositor gives the window a size of its own asking.
  give_size() { as_user swaymsg "[app_id=\"com.you.kavo\"] resize set $1 $2" >/dev/null; }
  close_by_compositor() { as_user swaymsg '[app_id="com.you.kavo"] kill' >/dev/null; }
else
  # The output as it shows, reduced to the share of each column and of each row that is
  # white: the window's columns and rows are mostly white, the background's none, and the
  # pointer, which mutter draws on its output too, is too small to count.
  window_rect() {
    as_user import -window root -crop "${layout_width}x$layout_height+0+0" +repage \
      "$work/output.ppm"
    local columns rows x0 x1 y0 y1
    columns=$(white_span "${layout_width}x1!" 1)
    rows=$(white_span "1x$layout_height!" 2)
    [ -n "$columns" ] && [ -n "$rows" ] || return 0
    read -r x0 x1 <<<"$columns"
    read -r y0 y1 <<<"$rows"
    echo "X=$x0 Y=$y0 WIDTH=$((x1 - x0 + 1)) HEIGHT=$((y1 - y0 + 1))"
  }
  white_span() { # <scale> <field>: the first and last column or row more than 10 % white
    convert "$work/output.ppm" -colorspace gray -threshold 95% -scale "$1" -depth 8 txt:- |
      awk -F'[,:( )]+' -v f="$2" 'NR > 1 && $3 > 25 { if (first == "") first = $f; last = $f }
        END { if (first != "") print first, last }'
  }
  windows() { [ -n "$(window_rect)" ] && echo 1 || echo 0; }
  # Full screen: the window covers the output (asked only of a window that is not maximized).
  fullscreen() {
    [ "$(window_rect)" = "X=0 Y=0 WIDTH=$layout_width HEIGHT=$layout_height" ] && echo 1 ||
      echo 0
  }
  # mutter has no interface that sizes a window: the size the window has stays its own.
  give_size() { :; }
  close_by_compositor() { key alt+F4; } # mutter's own binding
fi
geometry() { # sets X, Y, WIDTH, HEIGHT; ends the test when the window has gone
  local rect status=running
  rect=$(window_rect)
  if [ -z "$rect" ]; then
    if ! kill -0 "$app" 2>/dev/null; then
      status=0
      wait "$app" || status=$?
      app=
      status="ended with status $status"
    fi
    echo "FAIL: the window has gone; the app $status. The end of its standard error:" >&2
    tail -n 5 "$work/err" >&2
    exit 1
  fi
  eval "$rect"
}
size() { geometry && echo "${WIDTH}x$HEIGHT"; }
place() { geometry && echo "$X,$Y"; }
# What `<command…>` prints once it has held for <seconds> (at most 15 s on).
settled() { # <seconds> <command…>
  local hold=$1 seen last since deadline=$((SECONDS + 15))
  shift
  last=$("$@")
  since=$EPOCHREALTIME
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.1
    seen=$("$@")
    if [ "$seen" != "$last" ]; then
      last=$seen
      since=$EPOCHREALTIME
    elif awk -v a="$since" -v b="$EPOCHREALTIME" -v h="$hold" 'BEGIN { exit !(b - a >= h) }'; then
      break
    fi
  done
  echo "$last"
}
# Reads the window once its place and size have held for half a second (at most 10 s on): the
# compositor and the app each take their time over a move, a resize or a change of state.
# mutter fades a window in as it maps it or brings it back, and a window half faded in is not
# found: until it holds, that counts as a change.
settle_geometry() {
  local rect last="" since deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    rect=$(window_rect)
    if [ -z "$rect" ] || [ "$rect" != "$last" ]; then
      last=$rect
      since=$EPOCHREALTIME
    elif awk -v a="$since" -v b="$EPOCHREALTIME" 'BEGIN { exit !(b - a >= 0.5) }'; then
      break
    fi
    sleep 0.1
  done
  geometry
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

# ---- What the page shows ----------------------------------------------------------------
number_area=800x300+0+150
label_area=800x80+0+490
# Screenshots are taken uncompressed: compressing a whole window takes longer than taking it.
screenshot() { # <file.ppm>: the window as it is now
  if [ "$compositor" = sway ]; then
    as_user grim -t ppm -g "$X,$Y ${WIDTH}x$HEIGHT" "$work/grab.ppm"
  else
    as_user import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/grab.ppm"
  fi
  cp "$work/grab.ppm" "$1"
}
# A screenshot of one area of the window once it holds still (the number's entry animation
# and the label's fade have ended).
shot() { # <file> <area>
  local i
  sleep 0.2
  for i in $(seq 20); do
    sleep 0.2
    screenshot "$work/full.ppm"
    convert "$work/full.ppm" -crop "$2" +repage "$1"
    [ -f "$1.last" ] && compare -metric AE "$1" "$1.last" null: 2>/dev/null && break
    cp "$1" "$1.last"
  done
  rm -f "$1.last"
}
# The same number compared at a quarter of its size, where the smoothing of a glyph's edges
# fades while another digit still differs in hundreds of pixels; the label's pale text as
# it is.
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
blank() { # <file> <area>: whether the area holds nothing but its background colour
  [[ "$(convert "$1" -crop "$2" +repage -fuzz 10% -format '%@' info: 2>/dev/null)" == 0x0* ]] &&
    echo yes || echo no
}
# A shot of <area> once it differs from <before> and holds still, or after 5 s as it is then.
changed_shot() { # <before> <file> <area>
  local deadline=$((SECONDS + 5))
  while :; do
    screenshot "$work/full.ppm"
    convert "$work/full.ppm" -crop "$3" +repage "$2"
    [ "$(same "$1" "$2" number)" = different ] && break
    [ $SECONDS -lt $deadline ] || return 0
    sleep 0.1
  done
  shot "$2" "$3"
}
# Does <action…> draw a new number? The same number twice in a row (one chance in a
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
unchanged_number() { # <what> <action…>
  local what=$1
  shift
  shot "$work/before.png" "$number_area"
  "$@"
  shot "$work/after.png" "$number_area"
  check "$what leaves the number" same "$(same "$work/before.png" "$work/after.png" number)"
}

# ---- Gestures ---------------------------------------------------------------------------
# Commands at <x> <y> in the window: the pointer goes there first.
at() { pointer_commands "move $((X + $1)) $((Y + $2)); $3"; } # <x> <y> <commands>
click_at() { at "$1" "$2" 'down left; up left'; }
tap() { click_at 400 450; }
side_click() { at 400 450 "down $1; up $1"; }
# Presses at <x> <y> in the window, moves by <dx> <dy> in steps of about 5 px, releases.
press_move() { # <x> <y> <dx> <dy> [label shot]
  local x=$((X + $1)) y=$((Y + $2)) steps i chain
  steps=$(((${3#-} > ${4#-} ? ${3#-} : ${4#-}) / 5))
  chain="move $x $y; down left"
  for i in $(seq 1 "$steps"); do
    chain+="; sleep 20; move $((x + $3 * i / steps)) $((y + $4 * i / steps))"
  done
  pointer_commands "$chain"
  [ -z "${5:-}" ] || shot "$5" "$label_area"
  pointer_commands 'up left'
  settle_geometry
}
drag_up() { press_move 400 450 0 "-$1" "${2:-}"; } # in the body: sets the bound
double_press_bar() { at 200 16 'down left; sleep 40; up left; sleep 80; down left; sleep 40; up left'; }
# The title-bar buttons, from the window's right edge.
minimize_x() { echo $((WIDTH - 92)); }
maximize_x() { echo $((WIDTH - 56)); }
close_x() { echo $((WIDTH - 20)); }

# ---- The app ----------------------------------------------------------------------------
# The app's requests to the compositor, as its Wayland library writes them.
requests() { # <name…>: the named xdg_toplevel requests made so far, in order
  local names
  names=$(IFS='|' && echo "$*")
  { grep -oE "xdg_toplevel@[0-9]+\.($names)\(" "$work/err" || true; } | sed -E 's/.*\.(.*)\(/\1/' |
    paste -sd ' '
}
request_count() { grep -cE "xdg_toplevel@[0-9]+\.$1\(" "$work/err" || true; } # <name>
# Waits until the app has made one more <name> request than <count> (at most 10 s). The
# request is written as it is made, which may be a while before it reaches the compositor.
await_request() { # <name> <count before>
  local deadline=$((SECONDS + 10))
  until [ "$(request_count "$1")" -gt "$2" ] || [ $SECONDS -ge $deadline ]; do sleep 0.02; done
  sleep 0.05
}
# Waits until the app has had the compositor's answer to its last unset_fullscreen request (at
# most 10 s): a configure after it whose list of states is shorter than the one the request was
# made in (full screen gone from it). Until then the app's own idea of the window's state is
# the one before. A configure may come after the request that the compositor sent before it
# took the request, with the old states, so any configure is not enough.
await_fullscreen_left() {
  local deadline=$((SECONDS + 10))
  until awk '
      /xdg_toplevel@[0-9]+\.configure\(/ { match($0, /array\[[0-9]+\]/); states = substr($0, RSTART + 6, RLENGTH - 7) + 0 }
      /xdg_toplevel@[0-9]+\.unset_fullscreen\(/ { asked = 1; left = 0; before = states; next }
      asked && /xdg_toplevel@[0-9]+\.configure\(/ && states < before { left = 1 }
      END { exit !left }' "$work/err" || [ $SECONDS -ge $deadline ]; do
    sleep 0.02
  done
}
# Waits until the compositor has taken over the resize the app asked for last (at most 10 s):
# it then tells the window that it is being resized, a configure whose list of states has
# grown. Before, the compositor may not have the request yet, and would resize from where
# the pointer is when it comes.
await_resize_taken() {
  local deadline=$((SECONDS + 10))
  until awk '
      /xdg_toplevel@[0-9]+\.configure\(/ { match($0, /array\[[0-9]+\]/); states = substr($0, RSTART + 6, RLENGTH - 7) + 0 }
      /xdg_toplevel@[0-9]+\.resize\(/ { asked = 1; taken = 0; before = states; next }
      asked && /xdg_toplevel@[0-9]+\.configure\(/ && states > before { taken = 1 }
      END { exit !taken }' "$work/err" || [ $SECONDS -ge $deadline ]; do
    sleep 0.02
  done
}
start() {
  pointer_commands 'move 5 5' # off the window: a hovered button changes colour
  : >"$work/out"
  : >"$work/err"
  as_user_background env WAYLAND_DEBUG=client "$kavo" >"$work/out" 2>"$work/err"
  app=$!
  wait_check "one window" 1 windows
  settle_geometry # mutter grows a new window into place
  local deadline=$((SECONDS + 30)) spread=0
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$work/page.ppm"
    spread=$(convert "$work/page.ppm" -format '%[fx:standard_deviation>0.01]' info:)
    [ "$spread" = 1 ] && break
    sleep 0.2
  done
  check "page painted" 1 "$spread"
  shot "$work/page.png" "${WIDTH}x$HEIGHT+0+0" # the number's entry animation has ended
}
stored_bound() { # empty before the first store
  local file
  file=$(find "$XDG_DATA_HOME/com.you.kavo" -name 'orvix_localhost_*.localstorage' 2>/dev/null)
  [ -n "$file" ] || return 0
  # The engine may be writing the file: the read waits for its lock (at most 5 s). A file the
  # engine has made but not yet filled has no table: nothing is stored yet.
  sqlite3 -cmd '.timeout 5000' "$file" \
    "select hex(value) from ItemTable where key = 'kavo_max_range'" 2>/dev/null || true
}
utf16_hex() { printf '%s' "$1" | iconv -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
# Waits for the app to end and checks how it ended. Standard error holds the Wayland
# library's lines, each starting with a time in brackets, and nothing else.
ended() { # <how>
  local status=0
  if ! timeout 10 tail --pid="$app" -f /dev/null; then
    check "$1: exit" exited "still running"
    kill "$app"
  fi
  wait "$app" || status=$?
  app=
  check "$1: exit status" 0 "$status"
  check "$1: standard output" "" "$(cat "$work/out")"
  # Besides the Wayland library's log: the engine's sandboxed web process asks for the
  # desktop's settings portal and its accessibility bus, which a desktop session has and this
  # test session lacks (sway's has no session bus; mutter's starts the accessibility bus in a
  # folder the sandbox does not show), and says so. Nothing else may be there.
  check "$1: standard error" "" "$(grep -vE '^\[ *[0-9]+\.[0-9]+\]' "$work/err" |
    grep -vE '^(\*\* )?\(WebKitWebProcess:[0-9]+\): (Gdk-)?WARNING \*\*: [0-9:.]+: (Settings portal not found|Failed to read portal settings|Can.t connect to a11y bus)' |
    grep -v '^$' || true)"
}

# ---- First run --------------------------------------------------------------------------
start
check "window size" 800x600 "${WIDTH}x$HEIGHT"
check "full screen at start" 0 "$(fullscreen)"
# The first number: drawn below the bar, with the three icons on the bar.
check "first number on screen" no "$(blank "$work/page.png" "$number_area")"
for x in 696 732 768; do
  check "bar: an icon in the button at $x" no "$(blank "$work/page.png" "24x24+$x+4")"
done
check "bar: nothing left of the buttons" yes "$(blank "$work/page.png" 696x32+0+0)"

draws "a tap in the body" tap
draws "a back-button click" side_click side
sleep 0.5 # past the double-click time
draws "a forward-button click" side_click extra

shot "$work/no-label.png" "$label_area"
drag_up 25 "$work/label-1004.png"
check "label shown during a drag" different \
  "$(same "$work/no-label.png" "$work/label-1004.png" label)"
wait_check "bound stored at the release" "$(utf16_hex 1004)" stored_bound
drag_up 25 "$work/label-1009.png"
check "label follows the bound" different \
  "$(same "$work/label-1004.png" "$work/label-1009.png" label)"
wait_check "bound stored at the second release" "$(utf16_hex 1009)" stored_bound

# Press and move on the bar's background: the window follows. The compositor takes the move
# over where the pointer is when the app hands it over, once the pointer has passed the drag
# threshold (8 px): the pointer goes 10 px, waits there until the app has asked for the
# move, then goes on to +120,+64, and the window trails it by those first 10 px or so.
move_by_bar() {
  local x=$((X + 400)) y=$((Y + 16)) i chain moves
  moves=$(request_count move)
  pointer_commands "move $x $y; down left; sleep 20; move $((x + 10)) $((y + 5))"
  await_request move "$moves"
  chain=""
  for i in $(seq 1 22); do
    chain+="sleep 20; move $((x + 10 + 110 * i / 22)) $((y + 5 + 59 * i / 22)); "
  done
  pointer_commands "${chain}sleep 100; up left"
  settle_geometry
}
origin=$(place)
unchanged_number "moving the window" move_by_bar
read -r dx dy <<<"$(awk -F, -v o="$origin" 'BEGIN { split(o, a, ",") } { print $1 - a[1], $2 - a[2] }' \
  <<<"$(place)")"
check "moved right by the pointer's travel, less the threshold ($dx of 120)" yes \
  "$([ "$dx" -ge 100 ] && [ "$dx" -le 120 ] && echo yes || echo no)"
check "moved down by the pointer's travel, less the threshold ($dy of 64)" yes \
  "$([ "$dy" -ge 50 ] && [ "$dy" -le 64 ] && echo yes || echo no)"
check "moving the window stores no bound" "$(utf16_hex 1009)" "$(stored_bound)"
# A press the page had opened would take up these moves without a button held.
at 400 300 'sleep 50'
at 400 450 'sleep 50'
drag_up 25 "$work/label-1014.png"
wait_check "moving the window left the bound alone" "$(utf16_hex 1014)" stored_bound

# The border inside the window's edges hands a resize to the compositor from the press: by
# the right edge and by the bottom-right corner, and back; the page sees none of it (a drag
# it saw would store a bound). The pointer waits after the press until the compositor has
# taken the resize over: it resizes from where the pointer is then (on a busy machine the
# app's request came after the first steps, which were lost). The compositor follows the
# pointer and the app draws each size it is given at their own pace, so the window is read
# once it has come within one of the pointer's 5 px steps of the travel (the compositor may
# leave one out at either end) and holds still, or 10 s on.
resize_from() { # <x> <y> <dx> <dy>
  local x=$((X + $1)) y=$((Y + $2)) i chain
  pointer_commands "move $x $y; down left"
  await_resize_taken
  chain=""
  for i in $(seq 1 8); do
    chain+="sleep 20; move $((x + $3 * i / 8)) $((y + $4 * i / 8)); "
  done
  pointer_commands "${chain}sleep 100; up left"
}
near() { [ "$1" -ge $(($2 - 5)) ] && [ "$1" -le $(($2 + 5)) ] && echo yes || echo "no ($1)"; }
resize_leg() { # <what> <x> <y> <dx> <dy>
  local width=$WIDTH height=$HEIGHT place="$X,$Y" deadline=$((SECONDS + 10))
  resize_from "$2" "$3" "$4" "$5"
  until geometry && [ "$(near $((WIDTH - width)) "$4")" = yes ] &&
    [ "$(near $((HEIGHT - height)) "$5")" = yes ] || [ $SECONDS -ge $deadline ]; do
    sleep 0.1
  done
  settle_geometry
  check "$1: the width's change" yes "$(near $((WIDTH - width)) "$4")"
  check "$1: the height's change" yes "$(near $((HEIGHT - height)) "$5")"
  check "$1: the place kept" "$place" "$X,$Y"
}
geometry
resize_leg "right edge" 797 300 40 0
resize_leg "right edge, back" $((WIDTH - 3)) 300 -40 0
resize_leg "bottom-right corner" $((WIDTH - 2)) $((HEIGHT - 2)) 40 30
resize_leg "bottom-right corner, back" $((WIDTH - 2)) $((HEIGHT - 2)) -40 -30
# sway gives the window its size back; under mutter it keeps the one the legs left it.
give_size 800 600
settle_geometry
home=${WIDTH}x$HEIGHT
[ "$compositor" = mutter ] || check "resized: the size given back" 800x600 "$home"
check "resizing stores no bound" "$(utf16_hex 1014)" "$(stored_bound)"

# Double presses on the bar: the first asks to maximize, the second to restore (under mutter
# the window is maximized in between); the page sees neither.
double_presses() {
  double_press_bar
  wait_check "double press: maximize asked" "set_maximized" requests set_maximized unset_maximized
  settle_geometry
  sleep 0.6 # past the double-click time
  double_press_bar
  wait_check "second double press: restore asked" "set_maximized unset_maximized" \
    requests set_maximized unset_maximized
  settle_geometry
}
sleep 0.5 # past the double-click time of the last press
unchanged_number "double presses on the bar" double_presses
check "double presses: the window's size back" "$home" "$(size)"

# The buttons: minimize, maximize and restore; none of them draws. mutter really minimizes
# the window, and, with no shell, has no window list: its window switcher (Alt+Tab) brings
# the window back.
bring_back() { # <what>
  if [ "$compositor" = mutter ]; then
    wait_check "$1: the window hidden" 0 windows
    key alt+Tab
    wait_check "$1: the window shown again" 1 windows
  fi
  settle_geometry
}
minimize_by_button() {
  click_at "$(minimize_x)" 16
  wait_check "minimize button: minimize asked" set_minimized requests set_minimized
  bring_back "minimize button"
}
sleep 0.6
unchanged_number "the minimize button" minimize_by_button
maximize_and_restore() {
  click_at "$(maximize_x)" 16
  wait_check "maximize button: maximize asked" "set_maximized unset_maximized set_maximized" \
    requests set_maximized unset_maximized
  settle_geometry
  click_at "$(maximize_x)" 16
  wait_check "maximize button again: restore asked" \
    "set_maximized unset_maximized set_maximized unset_maximized" \
    requests set_maximized unset_maximized
  settle_geometry
}
unchanged_number "the maximize button, twice" maximize_and_restore
check "maximize button twice: the window's size back" "$home" "$(size)"

# F11 toggles full screen, the compositor's own state. Pressed twice in quick succession, it
# ends where it began, the app having asked for both or, for a press that came while a request
# was still on its way, for neither: read once the app has held its requests for longer than
# it holds one back (2 s) and the window holds still. The pair is pressed once the app has had
# the compositor's word that the toggle before left full screen: the compositor may show the
# window restored before the app has read that it is, and a press read against the state
# before would ask to leave full screen again.
key F11
wait_check "F11: full screen" 1 fullscreen
wait_check "F11: the output's size" "${layout_width}x$layout_height" size
key F11
wait_check "F11 again: not full screen" 0 fullscreen
wait_check "F11 again: the window's size" "$home" size
await_fullscreen_left
asked=$(requests set_fullscreen unset_fullscreen)
key F11 F11
pair=$(settled 2.5 requests set_fullscreen unset_fullscreen)
pair=${pair#"$asked"}
check "F11 twice in quick succession: both asked, or neither" yes \
  "$([ -z "$pair" ] || [ "$pair" = " set_fullscreen unset_fullscreen" ] && echo yes || echo "no ($pair)")"
settle_geometry
check "F11 twice in quick succession: not full screen" 0 "$(fullscreen)"
check "F11 twice in quick succession: the window's size" "$home" "$(size)"

key ctrl+m
wait_check "Ctrl+M: minimize asked" "set_minimized set_minimized" requests set_minimized
bring_back "Ctrl+M"

click_at "$(close_x)" 16
ended "close button"
check "bound stored" "$(utf16_hex 1014)" "$(stored_bound)"

# ---- Second run: the bound is the one dragged last; Ctrl+W closes -----------------------
start
drag_up 50
wait_check "bound restored and stored again" "$(utf16_hex 1024)" stored_bound
key ctrl+w
ended "Ctrl+W"

# ---- Third run: Ctrl+Q right after a drag keeps the drag --------------------------------
start
at 400 450 'down left; sleep 100; move '"$((X + 400)) $((Y + 425))"'; sleep 100; move '"$((X + 400)) $((Y + 400))"'; sleep 100; up left'
key ctrl+q
ended "Ctrl+Q"
check "bound stored before Ctrl+Q" "$(utf16_hex 1034)" "$(stored_bound)"

# ---- Fourth run: Ctrl+Q typed on a Russian layout (й is on the Q key there) -------------
# mutter takes its layouts from the display: Russian beside US, the Russian one active as
# the key goes, which the key's modifiers event says (the layout group, its last field).
[ "$compositor" = sway ] || as_user setxkbmap -layout us,ru
start
key ctrl+Cyrillic_shorti
ended "Ctrl+Q on a Russian layout"
if [ "$compositor" = mutter ]; then
  check "Ctrl+Q on a Russian layout: typed with the Russian layout" yes \
    "$(grep -qE 'wl_keyboard@[0-9]+\.modifiers\([0-9]+, [0-9]+, [0-9]+, [0-9]+, 1\)' "$work/err" &&
      echo yes || echo no)"
  as_user setxkbmap -layout us
fi

# ---- Fifth run: the compositor closes the window ----------------------------------------
start
close_by_compositor
ended "close by the compositor"

[ "$failures" -eq 0 ]
