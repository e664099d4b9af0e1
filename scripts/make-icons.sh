#!/usr/bin/env bash
# Draws Kāvo's icons from the one source drawing, kavo/icons/kavo.svg: the PNG sizes
# a Linux desktop looks up (kavo/icons/png/<size>.png) and kavo/icons/icon.icns.
# The outputs are committed, so the build itself needs neither tool. Needs Debian's
# librsvg2-bin (rsvg-convert) and icnsutils (png2icns).
set -euo pipefail
icons="$(cd "$(dirname "$0")/.." && pwd)/kavo/icons"
png_sizes=(16 32 48 64 128 256 512)
# The sizes an .icns file holds, of those drawn above.
icns_sizes=(16 32 48 128 256 512)

mkdir -p "$icons/png"
for size in "${png_sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" "$icons/kavo.svg" -o "$icons/png/$size.png"
done
icns_inputs=()
for size in "${icns_sizes[@]}"; do
  icns_inputs+=("$icons/png/$size.png")
done
# png2icns reports every image it adds on standard output.
png2icns "$icons/icon.icns" "${icns_inputs[@]}" >/dev/null
