# Sourced by run.sh, install.sh and test.sh: installs what is missing, then configures and
# builds.
# Usage: setup_project <build dir> [cmake options...] [targets...] (options start with -D; all
# targets when none is named). It installs the run list; test.sh installs the test list first.

# Two lists: what building and running Kāvo needs (run.sh; install.sh adds what packaging
# needs), and what the test command adds for the suites and benchmarks (test.sh installs both).
run_packages=(
  g++ cmake make pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev nlohmann-json3-dev libexpected-dev
  libasio-dev
  # the web process's sandbox, which the engine starts it in
  bubblewrap xdg-dbus-proxy
)
# Where there is no display, run.sh shows the app on a virtual one with a window manager,
# waits for its window and page, and takes a screenshot.
run_display_packages=(xvfb openbox xdotool x11-utils wmctrl imagemagick)
# install.sh makes the Debian package (cpack reads the executable's libraries with file and
# dpkg-shlibdeps).
package_packages=(dpkg-dev file)

test_packages=(
  # a rerun of a build recompiles only what changed
  ccache
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev clang-format-16
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang-16 libclang-rt-16-dev
  # the virtual display, and tools to drive and read it
  "${run_display_packages[@]}" xauth sqlite3
  # the accessibility bus, and a reader of the tree as screen readers read it
  at-spi2-core python3-gi gir1.2-atspi-2.0
  # another program's drag source, for a drop onto the window
  gir1.2-gtk-3.0
  # Debian's screen reader, whose debug file tells what it says, and the registry's D-Bus
  # client that tells when it listens
  orca libglib2.0-bin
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
  # the Debian package and its test: its desktop entry and its AppStream metadata validated,
  # the entry launched by its name (gtk-launch)
  "${package_packages[@]}" desktop-file-utils appstream libgtk-3-bin
  # the macOS backend, compile-checked against GNUstep's AppKit; its menu run there
  libgnustep-gui-dev libblocksruntime-dev gnustep-back0.29
  # the whole tree compiled against LLVM's C++ library, as a Mac compiles it; the generator
  # the macOS configuration is checked with
  libc++-16-dev libc++abi-16-dev ninja-build
  # the macOS workflow read as YAML; its steps run on Mach-O executables linked here
  python3-yaml llvm-16 lld-16
)

# install_missing_packages <package>...: installs those of them that are not installed.
install_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

# What the test command needs besides the run list.
install_test_packages() {
  # Node.js may come from elsewhere than Debian with its own npm; Debian's npm would
  # clash with it, so Debian's pair is taken only when there is no node at all.
  local node=()
  command -v node >/dev/null && command -v npm >/dev/null || node=(nodejs npm)
  install_missing_packages "${run_packages[@]}" "${test_packages[@]}" "${node[@]}"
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
  install_missing_packages "${run_packages[@]}"
  # A new tree builds the app alone unless told otherwise: the suites need the test list.
  [ -f "$build/CMakeCache.txt" ] || options=(-DBUILD_TESTING=OFF "${options[@]}")
  compiler_launcher=()
  if command -v ccache >/dev/null; then
    compiler_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # The project's own builds treat warnings as errors.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DORVIX_WARNINGS_AS_ERRORS=ON \
    "${compiler_launcher[@]}" "${options[@]}" >/dev/null
  cmake --build "$build" -j"$(nproc)" "${targets[@]}" -- --no-print-directory >&2
}
