#!/usr/bin/env bash
# The stored bound survives a data folder without room, on a small file system of the test's
# own (a size-limited tmpfs; the suite runs as root, which a folder's permissions do not
# stop, so a read-only one is a read-only mount): full before the start, full after a drag,
# full a moment after the launch, and read-only. Each time the bound stored before is there on the next start with room, and
# one line on standard error says the folder had none. Runs under tests/with-display.sh.
set -uo pipefail
kavo=$1
work=$(mktemp -d)
source "$(dirname "$0")/app_driver.sh"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: mounting the test's file systems needs root" >&2
  exit 77
fi
disk=$work/disk
mkdir -p "$disk"
mount -t tmpfs -o size=4m tmpfs "$disk"
trap 'umount -l "$disk/data/com.you.kavo" 2>/dev/null; umount -l "$disk"; rm -rf "$work"' EXIT
export XDG_DATA_HOME=$disk/data
mkdir -p "$XDG_DATA_HOME"
folder=$XDG_DATA_HOME/com.you.kavo

# Presses in the middle of the window and moves up by <pixels> before the release.
drag_up() {
  local x=$((X + 400)) y=$((Y + 300)) step
  xdotool mousemove "$x" "$y" mousedown 1
  for step in $(seq 5 5 "$1"); do
    xdotool mousemove "$x" $((y - step))
    sleep 0.02
  done
  xdotool mouseup 1
}
# Waits (at most 5 s) until the bound stored on disk is <bound>.
wait_stored() { # <what> <bound>
  wait_check "$1" "$(utf16_hex "$2")" stored_bound
}
fill() { dd if=/dev/zero of="$disk/filler" bs=4k >/dev/null 2>&1 || true; }
make_room() { rm -f "$disk/filler"; }
# Quits with Ctrl+Q and checks the exit and the one line on standard error.
quit() { # <what> <standard error>
  xdotool key ctrl+q
  local status=0
  if ! timeout 15 tail --pid="$app" -f /dev/null; then
    check "$1: exit" exited "still running"
    kill "$app"
  fi
  wait "$app" || status=$?
  check "$1: exit status" 0 "$status"
  check "$1: standard output" "" "$(cat "$work/out")"
  check "$1: standard error" "$2" "$(cat "$work/err")"
}
full_line="orvix: the data folder $folder is full: what the app stores now is not kept, and what it stored before stays"
read_only_line="orvix: the data folder $folder is read-only: what the app stores now is not kept, and what it stored before stays"

# With room: a drag stores 1009.
start
drag_up 50 # 999 + 50 / 5
wait_stored "stored with room" 1009
quit "with room" ""

# Full before the start: the run cannot keep anything, and loses nothing.
fill
start
sleep 1
drag_up 50
sleep 1
quit "full before the start" "$full_line"
make_room
start
wait_stored "after a start on a full disk" 1009
drag_up 25 # from the restored 1009: the page read it back
wait_stored "the page read the bound kept through the full disk" 1014
quit "room again" ""

# Full after a drag: the drag's bound is kept, the one after it is not.
start
drag_up 25
wait_stored "stored before the disk filled" 1019
fill
drag_up 50
sleep 1
quit "full after a drag" "$full_line"
make_room
start
wait_stored "after a disk that filled during the run" 1019
quit "room after a full run" ""

# Full a moment after the launch, before the engine has opened the store: the room measured
# at the start said there was some. The delays are the fault's timing, not waits.
for delay in 0.1 0.2 0.3; do
  xdotool mousemove 5 5
  "$kavo" >"$work/out" 2>"$work/err" &
  app=$!
  sleep "$delay"
  fill
  find_window || { echo "FAIL: no window titled kavo" >&2; exit 1; }
  wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
  wmctrl -ia "$window"
  geometry
  quit "full ${delay} s after the launch" "$full_line"
  make_room
  start
  wait_stored "after a disk that filled ${delay} s after the launch" 1019
  quit "room after the disk filled ${delay} s after the launch" ""
done

# A read-only data folder: nothing stored, nothing lost.
mount --bind "$folder" "$folder" && mount -o remount,bind,ro "$folder"
start
drag_up 50
sleep 1
quit "read-only" "$read_only_line"
# The engine's processes end a moment after the app, and hold the folder until they have.
for _ in $(seq 100); do
  umount "$folder" 2>/dev/null && break
  sleep 0.1
done
check "the read-only folder let go" yes "$(mountpoint -q "$folder" && echo no || echo yes)"
start
wait_stored "after a read-only folder" 1019
quit "writable again" ""

[ "$failures" -eq 0 ]
