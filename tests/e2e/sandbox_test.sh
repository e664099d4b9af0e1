#!/usr/bin/env bash
# The web process runs in the engine's sandbox: in a mount namespace other than the app's,
# where a file of the user's home is not there, while the app itself sees it. Runs under
# tests/with-display.sh, as root (reading another process's view of the file system).
set -uo pipefail
kavo=$1
work=$(mktemp -d)
source "$(dirname "$0")/app_driver.sh"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: reading the web process's file system needs root" >&2
  exit 77
fi
probe=$(mktemp "$HOME/.orvix-sandbox-probe.XXXXXX")
trap 'rm -f "$probe"; rm -rf "$work"' EXIT

start
# The process showing the page: the innermost WebKitWebProcess below the app (the sandbox
# launcher's processes carry its name in their command lines too).
web=""
for pid in $(pgrep -f WebKitWebProcess); do
  [ "$(ps -o comm= -p "$pid")" = WebKitWebProces ] || continue
  ancestor=$pid
  while [ "$ancestor" -gt 1 ] && [ "$ancestor" != "$app" ]; do
    ancestor=$(ps -o ppid= -p "$ancestor" | tr -d ' ')
  done
  [ "$ancestor" = "$app" ] && web=$pid
done
[ -n "$web" ] || check "the web process" found none
if [ -n "$web" ]; then
  [ "$(readlink "/proc/$web/ns/mnt")" != "$(readlink "/proc/$app/ns/mnt")" ] ||
    check "the web process's mount namespace" "its own" "the app's"
  check "the probe in the app's view" yes "$([ -e "/proc/$app/root$probe" ] && echo yes || echo no)"
  check "the probe in the web process's view" no \
    "$([ -e "/proc/$web/root$probe" ] && echo yes || echo no)"
  check "the home folder in the web process's view" no \
    "$([ -e "/proc/$web/root$HOME/$(basename "$probe")" ] && echo yes || echo no)"
fi
xdotool key ctrl+q
ended "quit"

[ "$failures" -eq 0 ]
