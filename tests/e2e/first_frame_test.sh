#!/usr/bin/env bash
# The window's first frames, light and dark (the dark variant named where the toolkit
# starts, and asked for by its settings; a theme the settings name): from the moment the window is mapped to the
# first number, every frame on the screen is either the page's background of the active
# scheme (#ffffff light, #121212 dark) or the page itself; never the toolkit's own
# background, nor a white view before a dark page. Runs under tests/with-display.sh.
set -euo pipefail
kavo=$1
mapped_colours=$2 # the colours of a point of the next window mapped, from its mapping on
work=$(mktemp -d -p /dev/shm) # quick to write: frames come as fast as the display gives them
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/app_driver.sh"

# Points of the 800×600 window that the page leaves to its background: beside and below
# the number, clear of the bar's buttons and of the range label.
probes=("20,60" "400,60" "780,60" "20,300" "780,300" "20,585" "780,585" "200,480" "600,130")

# The colour of every probe of a frame, one "r,g,b" per line, in 8 bits.
probe_colours() { # <frame>
  local point args=()
  for point in "${probes[@]}"; do
    args+=(-format "%[fx:int(255*p{$point}.r)],%[fx:int(255*p{$point}.g)],%[fx:int(255*p{$point}.b)]\n")
  done
  convert "$1" "${args[@]}" info:
}
# Whether a frame shows a number: its area is no longer one flat colour.
has_number() { # <frame>
  convert "$1" -crop 800x300+0+150 +repage -format '%[fx:standard_deviation>0.02]' info: \
    2>/dev/null | grep -qx 1
}

# Starts the app and takes frames of its window as fast as the display gives them, from
# its mapping until a while after a number shows.
sample_frames() { # <folder> [NAME=value…]
  local folder=$1 id="" until
  shift
  mkdir -p "$folder"
  xdotool mousemove 0 0
  # The frames a sampling by screenshots is too slow to see: from the mapping until the
  # toolkit first draws, what the display paints the window with.
  "$mapped_colours" 400 60 300 >"$work/mapped" &
  local probe=$! deadline=$((SECONDS + 30))
  until grep -q ready "$work/mapped" || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
  env "$@" "$kavo" >"$work/out" 2>"$work/err" &
  app=$!
  deadline=$((SECONDS + 30))
  while [ -z "$id" ] && [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name '^kavo$' 2>/dev/null | head -n 1) || true
  done
  [ -n "$id" ] || { echo "FAIL: no window titled kavo" >&2; exit 1; }
  window=$id
  # For 3 s, and then on until a second after a sampled frame holds a number.
  local n=0 shown="" frame start=$SECONDS
  until=$((SECONDS + 20))
  while [ $SECONDS -lt "$until" ]; do
    n=$((n + 1))
    frame=$folder/$(printf %04d $n).xwd
    echo "$EPOCHREALTIME" >"${frame%.xwd}.time"
    xwd -silent -id "$id" >"$frame" 2>/dev/null || rm -f "$frame"
    if [ -z "$shown" ] && [ $((SECONDS - start)) -ge 3 ] && [ $((n % 10)) -eq 0 ] &&
      [ -f "$frame" ] && has_number "$frame"; then
      shown=yes
      until=$((SECONDS + 1))
    fi
  done
  timeout 5 tail --pid="$probe" -f /dev/null || kill "$probe"
  at_mapping=$(sed -n 2p "$work/mapped")
}

# Checks each frame of <folder>: every probe in the page's background, frames before the
# first number (the sampling saw the start), and the number at the end. Says how long the
# frames of another colour and the wait for the number lasted, each frame counting until
# the next one was taken.
check_frames() { # <scheme> <folder> <background r,g,b>
  local scheme=$1 folder=$2 background=$3 frame png colours count=0 bad=0 before=0
  local times=() other=() numbered=()
  for frame in "$folder"/*.xwd; do
    png=${frame%.xwd}.png
    convert "$frame" "$png" 2>/dev/null || continue
    count=$((count + 1))
    times+=("$(cat "${frame%.xwd}.time")")
    colours=$(probe_colours "$png" | sort -u | tr '\n' ' ')
    if [ "$colours" != "$background " ]; then
      bad=$((bad + 1))
      other+=("$count")
      [ $bad -le 3 ] && echo "$scheme: frame $(basename "$frame"): probes $colours" >&2
    fi
    if [ "$before" = "$((count - 1))" ] && ! has_number "$png"; then
      before=$count
    fi
    last=$png
  done
  local other_ms number_ms
  other_ms=$(for i in "${other[@]}"; do
    [ "$i" -lt "$count" ] && echo "${times[$((i - 1))]} ${times[$i]}"
  done | awk '{ s += $2 - $1 } END { printf "%d", s * 1000 }')
  number_ms=$(awk -v a="${times[0]}" -v b="${times[$before]:-${times[$((count - 1))]}}" \
    'BEGIN { printf "%d", (b - a) * 1000 }')
  echo "$scheme: $count frames; the number after ${number_ms} ms ($before frames);" \
    "$bad frames of another colour (${other_ms} ms)" >&2
  local expected
  expected=$(printf '%02x%02x%02x' ${background//,/ })
  check "$scheme: from the mapping on, the display paints the page's background" \
    "$expected" "$(tr ' ' '\n' <<<"$at_mapping" | grep -v '^$' | sort -u | paste -sd ' ')"
  check "$scheme: frames of another colour than the page's background" 0 "$bad"
  check "$scheme: frames before the number (at least 3)" yes \
    "$([ "$before" -ge 3 ] && echo yes || echo no)"
  check "$scheme: the number shows at the end" yes "$(has_number "$last" && echo yes || echo no)"
}

quit() { wmctrl -ia "$window" && xdotool key ctrl+q; }

for run in 1 2 3; do
  sample_frames "$work/light-$run"
  check_frames "light, start $run" "$work/light-$run" 255,255,255
  quit
  ended "light, start $run"
  sample_frames "$work/dark-$run" GTK_THEME=Adwaita:dark
  check_frames "dark, start $run" "$work/dark-$run" 18,18,18
  quit
  ended "dark, start $run"
done

# The dark variant asked for by the toolkit's settings rather than named at start.
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-application-prefer-dark-theme=1\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
sample_frames "$work/dark-settings"
check_frames "dark by the settings" "$work/dark-settings" 18,18,18
quit
ended "dark by the settings"
# A theme named by the settings: the page is dark when the name says so, whatever the theme's
# colours, installed or not (Adwaita-dark is not: the toolkit falls back to its light default),
# and light for a dark theme whose name does not say so.
for named in Adwaita-dark:18,18,18 HighContrastInverse:255,255,255; do
  printf '[Settings]\ngtk-theme-name=%s\n' "${named%%:*}" >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
  sample_frames "$work/theme-${named%%:*}"
  check_frames "the theme ${named%%:*} named by the settings" "$work/theme-${named%%:*}" "${named#*:}"
  quit
  ended "the theme ${named%%:*}"
done
rm "$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
[ "$failures" -eq 0 ]
