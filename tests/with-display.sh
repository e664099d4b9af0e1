#!/usr/bin/env bash
# Runs a command on a private virtual display with a window manager, with its own
# empty data and cache folders and no session bus, so tests can run side by side and leave
# nothing behind.
set -euo pipefail
source "$(dirname "$0")/../scripts/display.sh"
home=$(mktemp -d)
start_virtual_display
# The engine's processes may still write in the folders a moment after the program ends: a
# folder that cannot be removed yet is left, and does not fail what ran.
trap 'kill $_wm $_xvfb 2>/dev/null || true; rm -rf "$home" 2>/dev/null || true' EXIT
export XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config"
export XDG_RUNTIME_DIR="$home/run"
# No session bus of the desktop's either: apps on it are kept to one instance, so tests side
# by side would meet each other's. A test that needs a bus starts its own.
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$@"
