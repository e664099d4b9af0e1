#!/usr/bin/env bash
# The Debian package made from a build directory: its name, version and runtime
# dependencies, exactly the app's own files, a valid desktop entry, valid AppStream metadata
# that launches it, every icon size, and an executable that exports nothing of its own;
# then the executable unpacked from it shows its page on a virtual display, under the
# window class its desktop entry names, and ends with status 0 when the window manager
# closes it. Runs under tests/with-display.sh.
# Usage: package_test.sh <build dir>
set -euo pipefail
build=$1
source "$(dirname "$0")/../../scripts/display.sh"
work=$(mktemp -d)
trap 'kill "${app:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
check() { # <what> <expected> <actual>
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected '$2', got '$3'" >&2
    failures=$((failures + 1))
  fi
}

# The package, made into a folder of this test's own so that no earlier one is read.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb="$work/out/kavo_2.0.4_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"), only: $(ls "$work/out")" >&2; exit 1; }
field() { dpkg-deb --field "$deb" "$1"; }

check "package name" kavo "$(field Package)"
check "version" 2.0.4 "$(field Version)"
[ -n "$(field Maintainer)" ] || check "maintainer" "a maintainer" ""
[ -n "$(field Description)" ] || check "description" "a description" ""

# Depends: runtime libraries and the web process's sandbox only, each one a package installed
# here at a version that satisfies the constraint, so the package installs where the app was
# built.
depends=$(field Depends)
for library in libc6 libgtk-3-0 libwebkit2gtk-4.1-0 bubblewrap xdg-dbus-proxy; do
  grep -qE "(^|, )$library( |,|$)" <<<"$depends" || check "Depends holds $library" yes no
done
while read -r name op version; do
  case $name in *-dev) check "Depends without development packages" none "$name" ;; esac
  installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || installed=""
  if [ -z "$installed" ]; then
    check "dependency $name installed" yes no
  elif [ -n "$op" ]; then
    dpkg --compare-versions "$installed" "$op" "$version" ||
      check "dependency $name ($op $version)" satisfied "$installed"
  fi
done < <(tr ',' '\n' <<<"$depends" | sed -E 's/^ *//; s/ *\| .*//; s/[()]//g')

# Exactly the app's own files: no static library, header or test tool slips in.
expected_files=$(
  printf '%s\n' ./usr/bin/kavo ./usr/share/applications/com.you.kavo.desktop \
    ./usr/share/metainfo/com.you.kavo.metainfo.xml ./usr/share/doc/kavo/Rubik-OFL.txt
  for size in 16 32 48 64 128 256 512; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/kavo.png"
  done
)
check "files in the package" "$(sort <<<"$expected_files")" \
  "$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"

root="$work/root"
dpkg -x "$deb" "$root"
kavo="$root/usr/bin/kavo"
[ -x "$kavo" ] || check "usr/bin/kavo executable" yes no
# grep reads all of readelf's output: with -q it could stop early and fail the pipe.
if readelf -S --wide "$kavo" | grep -F .debug_info >/dev/null; then
  check "executable stripped" yes no
fi
# Nothing loads symbols from the executable: one of the app's or the shell's that it exports is
# kept whole for nothing (the toolkit's link flags once exported every function of the shell).
check "symbols of the app and the shell exported" "" \
  "$(nm -D --defined-only -C "$kavo" | grep -E ' (orvix|kavo)::' | head -n 5)"

entry="$root/usr/share/applications/com.you.kavo.desktop"
# SingleMainWindow came with the entry format's version 1.5, after Debian 12's validator
# (0.26), which takes it for an unknown key: that one complaint is left out.
desktop-file-validate "$entry" 2>&1 |
  grep -vF 'key "SingleMainWindow" in group "Desktop Entry", but keys extending' >"$work/validate" ||
  true
check "desktop-file-validate" "" "$(cat "$work/validate")"
key() { sed -n "s/^$1=//p" "$entry"; }
check "entry Type" Application "$(key Type)"
check "entry Name" Kāvo "$(key Name)"
check "entry Exec" kavo "$(key Exec)"
check "entry Icon" kavo "$(key Icon)"
check "entry Categories" "Utility;" "$(key Categories)"
check "entry SingleMainWindow" true "$(key SingleMainWindow)"
# Launchers hand the launch a startup id or activation token only when the entry asks for
# one; a running Kāvo raises its window with it.
check "entry StartupNotify" true "$(key StartupNotify)"
# The entry is named after the app's identifier, as the window's class and app id are: a
# launcher finds it by that name (gtk-launch com.you.kavo, the desktop-id GIO looks up).
check "entry StartupWMClass" com.you.kavo "$(key StartupWMClass)"
# GIO takes an entry only when its program is on the path, as /usr/bin is for the installed one.
check "entry found by the identifier" "$entry" "$(PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share" /usr/bin/python3 -c '
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
info = Gio.DesktopAppInfo.new("com.you.kavo.desktop")
print(info.get_filename() if info else "")')"

# The AppStream metadata: valid, pedantic hints included, and about this package: it launches
# the entry installed beside it, shows its icon, and names the package's version.
metainfo="$root/usr/share/metainfo/com.you.kavo.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream" 2>&1 ||
  check "appstreamcli validate" "" "$(cat "$work/appstream")"
appstreamcli validate-tree --no-net "$root" >"$work/appstream-tree" 2>&1 ||
  check "appstreamcli validate-tree" "" "$(cat "$work/appstream-tree")"
xml() { # <element path under the component> [attribute]: its text, or the attribute's value
  python3 -c 'import sys, xml.etree.ElementTree as tree
e = tree.parse(sys.argv[1]).getroot().find(sys.argv[2])
print("" if e is None else (e.get(sys.argv[3], "") if len(sys.argv) > 3 else e.text or ""))' \
    "$metainfo" "$@"
}
check "metainfo id" com.you.kavo "$(xml id)"
check "metainfo type" desktop-application "$(xml . type)"
check "metainfo name" "$(key Name)" "$(xml name)"
check "metainfo summary" "$(key Comment)" "$(xml summary)"
launched=$(xml 'launchable[@type="desktop-id"]')
check "metainfo launchable" com.you.kavo.desktop "$launched"
[ -f "$root/usr/share/applications/$launched" ] ||
  check "metainfo launches an entry of the package" "$launched" "none"
check "metainfo icon" "$(key Icon)" "$(xml 'icon[@type="stock"]')"
check "metainfo binary" kavo "$(xml provides/binary)"
check "metainfo content rating" oars-1.1 "$(xml content_rating type)"
check "metainfo latest release" "$(field Version)" "$(xml releases/release version)"

for size in 16 32 48 64 128 256 512; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/kavo.png"
  check "icon ${size}x${size}" "PNG ${size}x${size}" \
    "$(identify -format '%m %wx%h' "$icon" 2>/dev/null || echo missing)"
done

# The unpacked executable runs: its window, its page, its class, its exit.
"$kavo" >"$work/out.txt" 2>"$work/err.txt" &
app=$!
window=$(wait_for_window kavo 30) || { echo "FAIL: no window titled kavo" >&2; exit 1; }
wait_for_page "$window" "$work/page.png" 30 || check "page painted" yes no
# WM_CLASS(STRING) = "<instance>", "<class>": both the name the desktop entry gives.
check "window's class" "$(key StartupWMClass) $(key StartupWMClass)" \
  "$(xprop -id "$window" WM_CLASS | grep -o '"[^"]*"' | tr -d '"' | tr '\n' ' ' | sed 's/ $//')"
wmctrl -ic "$window"
status=0
timeout 10 tail --pid="$app" -f /dev/null ||
  { check "exit after close" exited "still running"; kill "$app"; }
wait "$app" || status=$?
check "exit status" 0 "$status"
check "standard output" "" "$(cat "$work/out.txt")"
check "standard error" "" "$(cat "$work/err.txt")"

# Launched by its identifier, as a launcher names it: gtk-launch finds the entry, and the entry
# starts Kāvo (its program found on the path, as /usr/bin is for the installed one).
if PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share" gtk-launch com.you.kavo \
  >"$work/launch.txt" 2>&1; then
  if window=$(wait_for_window kavo 30); then
    wmctrl -ic "$window"
    gone=$(timeout 10 sh -c 'while xdotool search --onlyvisible --name "^kavo\$" >/dev/null 2>&1; do
      sleep 0.1; done' && echo yes || echo no)
    check "the window of gtk-launch com.you.kavo closed" yes "$gone"
  else
    check "a window after gtk-launch com.you.kavo" yes no
  fi
else
  check "gtk-launch com.you.kavo" started "$(cat "$work/launch.txt")"
fi

[ "$failures" -eq 0 ]
