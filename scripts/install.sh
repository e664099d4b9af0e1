#!/usr/bin/env bash
# Builds Kāvo's Debian package and installs it: the executable, its desktop entry and
# its icons, with the runtime libraries it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
build="$root/build"
install_missing_packages "${package_packages[@]}"
# build/ keeps the options it was configured with: a development build is not the app.
if grep -qx 'ORVIX_DEV:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "install.sh: $build is a development build (ORVIX_DEV=ON), which is not packaged or" \
    "installed as the app: configure it again with -DORVIX_DEV=OFF" >&2
  exit 1
fi
setup_project "$build" kavo
(cd "$build" && cpack -G DEB -B "$build/package" >&2)
deb=$(ls "$build"/package/kavo_*.deb)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$deb" >&2
echo "installed: $deb"
