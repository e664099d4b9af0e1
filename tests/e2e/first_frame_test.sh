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

# Per frame, in passes over 40 at a time (two programs a pass, not two a frame, and a pass
# holds 40 frames in memory, not a few hundred): the frame, a tab,
# the colours of its probes ("r,g,b" in 8 bits each, each once, sorted, joined by spaces), a
# tab and whether it shows a number (its middle is no longer one flat colour: 1 or 0). A frame
# the display did not give is not there (sample_frames removes it).
frame_facts() { # <frame>...
  local point format=""
  for point in "${probes[@]}"; do
    format+="%[fx:int(255*p{$point}.r)],%[fx:int(255*p{$point}.g)],%[fx:int(255*p{$point}.b)] "
  done
  while [ $# -gt 40 ]; do
    frame_facts "${@:1:40}"
    shift 40
  done
  [ $# -gt 0 ] || return 0
  paste <(printf '%s\n' "$@") \
    <(convert "$@" -format "$format\n" info: | awk '{
        n = 0
        for (i = 1; i <= NF; i++) {
          seen = 0
          for (j = 1; j <= n; j++) if (u[j] == $i) seen = 1
          if (!seen) u[++n] = $i
        }
        for (i = 2; i <= n; i++) for (j = i; j > 1 && u[j - 1] > u[j]; j--) {
          t = u[j]; u[j] = u[j - 1]; u[j - 1] = t
        }
        line = u[1]
        for (i = 2; i <= n; i++) line = line " " u[i]
        print line
      }') \
    <(convert "$@" -crop 800x300+0+150 +repage -format '%[fx:standard_deviation>0.02]\n' info:)
}
# Whether a frame shows a number.
has_number() { # <frame>
  convert "$1" -crop 800x300+0+150 +repage -format '%[fx:standard_deviation>0.02]' info: \
    2>/dev/null | grep -qx 1
}

# Starts the app and takes frames of its window as fast as the display gives them, from
# its mapping until a while after a number shows.
sample_frames() { # <folder> [NAME=value…]
  local folder=$1 id="" shown=""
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
  # Until a second after a sampled frame holds a number (20 s at most).
  local n=0 frame until
  until=$((${EPOCHREALTIME/./} + 20000000))
  while [ "${EPOCHREALTIME/./}" -lt "$until" ]; do
    n=$((n + 1))
    frame=$folder/$(printf %04d $n).xwd
    echo "$EPOCHREALTIME" >"${frame%.xwd}.time"
    xwd -silent -id "$id" >"$frame" 2>/dev/null || rm -f "$frame"
    if [ -n "$shown" ] || [ $((n % 10)) -ne 0 ] || [ ! -f "$frame" ]; then
      continue
    fi
    if has_number "$frame"; then
      shown=yes
      until=$((${EPOCHREALTIME/./} + 1000000))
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
  local scheme=$1 folder=$2 background=$3 frame colours number count=0 bad=0 before=0
  local times=() other=() last=""
  while IFS=$'\t' read -r frame colours number; do
    count=$((count + 1))
    times+=("$(cat "${frame%.xwd}.time")")
    if [ "$colours" != "$background" ]; then
      bad=$((bad + 1))
      other+=("$count")
      [ $bad -le 3 ] && echo "$scheme: frame $(basename "$frame"): probes $colours" >&2
    fi
    if [ "$before" = "$((count - 1))" ] && [ "$number" != 1 ]; then
      before=$count
    fi
    last=$frame
  done < <(frame_facts "$folder"/*.xwd)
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
  check "$scheme: the number shows at the end" yes \
    "$([ -n "$last" ] && has_number "$last" && echo yes || echo no)"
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
