#!/usr/bin/env bash
# Builds Kāvo's Debian package and installs it: the executable, its desktop entry and
# its icons, with the runtime libraries it needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
build="$root/build"
install_missing_packages "${package_packages[@]}"
setup_project "$build" kavo
(cd "$build" && cpack -G DEB -B "$build/package" >&2)
deb=$(ls "$build"/package/kavo_*.deb)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$deb" >&2
echo "installed: $deb"
