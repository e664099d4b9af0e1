# Sourced: a private Wayland compositor, and helpers to run programs on it. Two compositors:
# sway, headless (input from a virtual pointer and keyboard, read through its IPC), and
# GNOME's mutter, nested on a private virtual X display: it draws its output into a window
# of that display and takes its input from it, so the X11 input tools drive its clients.
#
# sway refuses to run as root, so a run as root makes an ordinary user for the session and
# runs every program of it as that user (`as_user`); the session's folders are private to it
# and go when the shell ends. Programs are copied into the session's home: the user may not
# reach the tree they were built in.

session_user=orvix-wayland

# start_compositor <sway|mutter>: exports `session` (the home folder), `compositor`,
# `layout_width` and `layout_height` (the output's size) and WAYLAND_DISPLAY; for sway
# SWAYSOCK, for mutter DISPLAY (the X display it takes its input from and draws on).
start_compositor() {
  compositor=$1
  session=$(mktemp -d)
  _session_programs=()
  local uid gid
  if [ "$(id -u)" -eq 0 ]; then
    # Two sessions starting at once may both try to make the user: the second finds it.
    id -u "$session_user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$session_user" 2>/dev/null ||
      id -u "$session_user" >/dev/null
    uid=$(id -u "$session_user")
    gid=$(id -g "$session_user")
    chown "$uid:$gid" "$session"
    _as_user=(setpriv "--reuid=$uid" "--regid=$gid" --clear-groups)
  else
    _as_user=()
  fi
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS
  export HOME="$session" XDG_RUNTIME_DIR="$session/run" XDG_DATA_HOME="$session/data"
  export XDG_CACHE_HOME="$session/cache" XDG_CONFIG_HOME="$session/config"
  export GDK_BACKEND=wayland NO_AT_BRIDGE=1
  as_user mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
  trap 'stop_compositor' EXIT
  case $compositor in
    sway) _start_sway ;;
    mutter) _start_mutter ;;
    *)
      echo "no such compositor: $compositor (sway or mutter)" >&2
      return 1
      ;;
  esac
}

_start_sway() {
  layout_width=1280
  layout_height=800
  as_user tee "$session/sway.conf" >/dev/null <<CONF
xwayland disable
output HEADLESS-1 resolution ${layout_width}x$layout_height position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
for_window [app_id="com.you.kavo"] floating enable
CONF
  as_user_background env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$session/sway.conf" >"$session/compositor.log" 2>&1
  _session_programs+=($!)
  local i socket
  for i in $(seq 200); do
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' -type s 2>/dev/null | head -n 1)
    if [ -n "$socket" ]; then
      export WAYLAND_DISPLAY=${socket##*/}
      export SWAYSOCK
      SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*' -type s | head -n 1)
      [ -n "$SWAYSOCK" ] && as_user swaymsg -t get_outputs >/dev/null 2>&1 && return 0
    fi
    sleep 0.05
  done
  _compositor_failed
}

# mutter needs a session bus; the test's own has no services to start on demand (its
# configuration copied into the session, where the user can read it). mutter's output is a
# window of the virtual display at 0, 0, of the size the dummy mode names.
_start_mutter() {
  layout_width=1280
  layout_height=800
  local fifo number
  fifo="$session/display-number"
  as_user mkfifo "$fifo"
  as_user_background sh -c 'exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1"' \
    sh "$fifo" 2>/dev/null
  _session_programs+=($!)
  read -r number <"$fifo"
  export DISPLAY=":$number"
  local config
  config=$(session_copy "$(dirname "${BASH_SOURCE[0]}")/../unit/fixtures/dbus/session.conf")
  as_user_background dbus-daemon --nofork --print-address=3 --config-file="$config" \
    3>"$session/bus-address" 2>/dev/null
  _session_programs+=($!)
  local i
  for i in $(seq 200); do
    [ -s "$session/bus-address" ] && break
    sleep 0.05
  done
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$session/bus-address")
  as_user_background env MUTTER_DEBUG_DUMMY_MODE_SPECS=${layout_width}x$layout_height \
    mutter --nested --wayland --no-x11 --wayland-display=wayland-orvix \
    >"$session/compositor.log" 2>&1
  _session_programs+=($!)
  # Up once its socket is there and its output shows on the display.
  for i in $(seq 600); do
    if [ -S "$XDG_RUNTIME_DIR/wayland-orvix" ] &&
      as_user xwininfo -root -tree 2>/dev/null | grep -q "\"mutter\": ().* ${layout_width}x$layout_height+0+0"; then
      export WAYLAND_DISPLAY=wayland-orvix
      return 0
    fi
    sleep 0.05
  done
  _compositor_failed
}

_compositor_failed() {
  echo "the compositor ($compositor) did not start:" >&2
  cat "$session/compositor.log" >&2
  return 1
}

# Ends the session's programs, the compositor first, forcibly if one lingers.
stop_compositor() {
  local i pid
  for ((i = ${#_session_programs[@]} - 1; i >= 0; i--)); do
    pid=${_session_programs[$i]}
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$session"
}

# Runs a program as the session's user, with the session's environment; one that hangs (on a
# compositor that no longer answers) fails after 30 s.
as_user() { timeout 30 "${_as_user[@]}" "$@"; }
# The same in the background; $! is then the program's own process.
as_user_background() { "${_as_user[@]}" "$@" & }

# Copies a program into the session, where its user can run it; prints the copy's path.
session_copy() { # <file>
  local copy
  copy="$session/bin/$(basename "$1")"
  mkdir -p "$session/bin"
  cp "$1" "$copy"
  chmod 755 "$session/bin" "$copy"
  echo "$copy"
}
