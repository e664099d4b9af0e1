#!/usr/bin/env bash
# Regenerates src/Rubik-Light.woff2 and third_party/rubik/OFL.txt from the npm
# package that ships the Rubik TTFs. Needs npm and woff2_compress (Debian: woff2).
set -euo pipefail

package='@expo-google-fonts/rubik@0.4.2'
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

npm install --prefix "$work" --no-save --no-audit --no-fund --ignore-scripts --silent "$package"
fonts="$work/node_modules/@expo-google-fonts/rubik"

cp "$fonts/300Light/Rubik_300Light.ttf" "$work/Rubik-Light.ttf"
# woff2_compress reports its progress even on success; show it only on failure.
if ! log="$(woff2_compress "$work/Rubik-Light.ttf" 2>&1)"; then
  printf '%s\n' "$log" >&2
  exit 1
fi
cp "$work/Rubik-Light.woff2" "$root/src/Rubik-Light.woff2"
cp "$fonts/LICENSE_FONT" "$root/third_party/rubik/OFL.txt"
