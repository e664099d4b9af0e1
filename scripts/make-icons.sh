#!/usr/bin/env bash
# Draws Kāvo's icons from the one source drawing, kavo/icons/kavo.svg: the PNG sizes
# a Linux desktop looks up (kavo/icons/png/<size>.png) and kavo/icons/icon.icns, with every
# size macOS asks for (scripts/icns.py). The outputs are committed, so the build itself needs
# no tool. Needs Debian's librsvg2-bin (rsvg-convert) and python3.
set -euo pipefail
icons="$(cd "$(dirname "$0")/.." && pwd)/kavo/icons"
png_sizes=(16 32 48 64 128 256 512)
# The sizes the .icns file's entries are drawn at: 16 to 512 px and each one's @2x.
icns_sizes=(16 32 64 128 256 512 1024)

mkdir -p "$icons/png"
for size in "${png_sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" "$icons/kavo.svg" -o "$icons/png/$size.png"
done
drawn=$(mktemp -d)
trap 'rm -rf "$drawn"' EXIT
for size in "${icns_sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" "$icons/kavo.svg" -o "$drawn/$size.png"
done
python3 "$(dirname "$0")/icns.py" "$icons/icon.icns" "$drawn"
