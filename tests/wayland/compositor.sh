# Sourced: a private headless Wayland compositor (sway), and helpers to run programs on it.
#
# The compositor refuses to run as root, so a run as root makes an ordinary user for it and
# runs every program of the session as that user (`as_user`); the session's folders are
# private to it and go when the shell ends. Programs are copied into the session's home: the
# user may not reach the tree they were built in.

session_user=orvix-wayland
layout_width=1280
layout_height=800

# start_compositor: exports `session` (the home folder), WAYLAND_DISPLAY and SWAYSOCK.
start_compositor() {
  session=$(mktemp -d)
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
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
  export HOME="$session" XDG_RUNTIME_DIR="$session/run" XDG_DATA_HOME="$session/data"
  export XDG_CACHE_HOME="$session/cache" XDG_CONFIG_HOME="$session/config"
  export GDK_BACKEND=wayland NO_AT_BRIDGE=1
  as_user mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
  as_user tee "$session/sway.conf" >/dev/null <<CONF
xwayland disable
output HEADLESS-1 resolution ${layout_width}x$layout_height position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
for_window [app_id="kavo"] floating enable
CONF
  as_user_background env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$session/sway.conf" >"$session/sway.log" 2>&1
  _compositor=$!
  trap 'stop_compositor' EXIT
  local i socket
  for i in $(seq 100); do
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' -type s 2>/dev/null | head -n 1)
    if [ -n "$socket" ]; then
      export WAYLAND_DISPLAY=${socket##*/}
      export SWAYSOCK
      SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*' -type s | head -n 1)
      [ -n "$SWAYSOCK" ] && as_user swaymsg -t get_outputs >/dev/null 2>&1 && return 0
    fi
    sleep 0.05
  done
  echo "the compositor did not start:" >&2
  cat "$session/sway.log" >&2
  return 1
}

stop_compositor() {
  local i
  kill "$_compositor" 2>/dev/null || true
  for i in $(seq 50); do
    kill -0 "$_compositor" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$_compositor" 2>/dev/null || true
  wait "$_compositor" 2>/dev/null || true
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
