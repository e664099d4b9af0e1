# Sourced by run.sh and test.sh: installs what is missing, then configures and builds.
# Usage: setup_project <build dir> [cmake options...] [targets...] (options start with -D; all
# targets when none is named)

packages=(
  # build
  g++ cmake make pkg-config
  # a rerun of a build recompiles only what changed
  ccache
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev nlohmann-json3-dev libexpected-dev
  libasio-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev clang-format-16
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang-16 libclang-rt-16-dev
  # a virtual display with a window manager, and tools to drive and read it
  xvfb xauth openbox xdotool x11-utils wmctrl imagemagick sqlite3
  # the accessibility bus, and a reader of the tree as screen readers read it
  at-spi2-core python3-gi gir1.2-atspi-2.0
  # the Wayland suite: a headless compositor, its screenshots and virtual keyboard, a JSON
  # reader for its window tree, and the client library for the virtual pointer
  sway grim wtype jq libwayland-dev
  # the Wayland suite under GNOME's compositor, nested on the virtual display
  mutter
  # frames taken as fast as the display gives them (xwd); keyboard layouts (setxkbmap); the
  # pointer's cursor read back (XFixes)
  x11-apps x11-xkb-utils libxfixes-dev
  # the page suite (Node.js and npm: see below)
  chromium
  # the desktop's default handler for the opener, and a private session bus for its tests
  xdg-utils dbus-daemon
  # the Debian package and its test
  dpkg-dev desktop-file-utils
  # the macOS backend, compile-checked against GNUstep's AppKit; its menu run there
  libgnustep-gui-dev libblocksruntime-dev gnustep-back0.29
)

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  # Node.js may come from elsewhere than Debian with its own npm; Debian's npm would
  # clash with it, so Debian's pair is taken only when there is no node at all.
  command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

setup_project() {
  local build=$1
  shift
  local options=() targets=()
  while [ $# -gt 0 ] && [[ $1 == -D* ]]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && targets=(--target "$@")
  install_missing_packages
  compiler_launcher=()
  if command -v ccache >/dev/null; then
    compiler_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # The project's own builds treat warnings as errors.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DORVIX_WARNINGS_AS_ERRORS=ON \
    "${compiler_launcher[@]}" "${options[@]}" >/dev/null
  cmake --build "$build" -j"$(nproc)" "${targets[@]}" -- --no-print-directory >&2
}
