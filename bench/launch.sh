#!/usr/bin/env bash
# Start-up and memory on the current display: Kāvo, the minimal WebKitGTK program with the
# engine's defaults, with Kāvo's engine settings, and with those and the web process in the
# engine's sandbox, Chromium in app mode showing the same page, and Kāvo with its web process
# outside the engine's sandbox, launched in turns (each round starts with the next program).
# With --start-up-only, only start-up, of Kāvo against the two tuned programs and itself
# without the sandbox, the figure named for the session (the label given). Every launch starts from
# the same state: each program has its own data, cache and configuration folders (Chromium its
# profile inside them), made by one unmeasured launch and copied back in place before each
# measured one, so that no launch inherits what the one before it left (a session to restore,
# caches half written, first-run work). Prints sample lines per round (see bench/README.md).
# Usage: bench/launch.sh [--start-up-only] <build dir> <rounds> <session label>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start_up_only=false
if [ "$1" = --start-up-only ]; then
  start_up_only=true
  shift
fi
build=$1
rounds=$2
session=$3
settle_ms=3000
if $start_up_only; then
  settle_ms=300 # the memory figures are not read
fi
page="file://$root/src/index.html"
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
kavo=("$build/kavo/kavo")
minimal=("$build/bench/bench_minimal_page" "$page")
tuned=("$build/bench/bench_minimal_page" --tuned "$page")
sandboxed=("$build/bench/bench_minimal_page" --tuned --sandbox "$page")
# Kāvo with its web process outside the engine's sandbox: what the sandbox costs.
unsandboxed=(/usr/bin/env WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 "$build/kavo/kavo")
# The flags keep Chromium off the network and out of its first-run screens.
chromium=("$(command -v chromium)" "--app=$page" "--user-data-dir=$state/chromium/run/profile"
  --window-size=800,600 --no-first-run --disable-background-networking
  --disable-component-update --disable-sync)
if [ "$(id -u)" = 0 ]; then
  chromium+=(--no-sandbox)
fi

# Prints "<ms to first number> <PSS KiB> <processes> <changes after click> <resident KiB>",
# the program's folders first put back as its first launch left them.
launch() { # <name>
  local -n program=$1
  local home="$state/$1/run"
  rm -rf "$home"
  if [ -d "$state/$1/kept" ]; then
    cp -a "$state/$1/kept" "$home"
  else
    mkdir -p "$home/data" "$home/cache" "$home/config"
  fi
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
    "$build/bench/bench_launch" "$settle_ms" "${program[@]}"
}

mib() {
  awk -v k="$1" 'BEGIN { print k / 1024 }'
}

programs=(kavo minimal tuned sandboxed chromium unsandboxed)
floors=(minimal tuned sandboxed chromium unsandboxed)
if $start_up_only; then
  programs=(kavo tuned sandboxed unsandboxed)
  floors=(tuned sandboxed unsandboxed)
fi
for name in "${programs[@]}"; do
  launch "$name" >/dev/null
  cp -a "$state/$name/run" "$state/$name/kept"
done
declare -A ms kib resident
for round in $(seq "$rounds"); do
  for turn in $(seq 0 $((${#programs[@]} - 1))); do
    name=${programs[$(((round + turn) % ${#programs[@]}))]}
    read -r ms[$name] kib[$name] _ _ resident[$name] < <(launch "$name")
  done
  for floor in "${floors[@]}"; do
    case $floor in
      minimal) label="minimal WebKitGTK program" ;;
      tuned) label="minimal program, Kāvo engine settings" ;;
      sandboxed) label="minimal program, Kāvo settings and sandbox" ;;
      chromium) label="Chromium app mode" ;;
      unsandboxed) label="Kāvo without the web process's sandbox" ;;
    esac
    printf 'start-up: process start to first number, %s\tms\tlower\t%s\t%s\t%s\n' \
      "$session" "$label" "${ms[kavo]}" "${ms[$floor]}"
    $start_up_only && continue
    printf 'memory: PSS of the process tree, page settled\tMiB\tlower\t%s\t%s\t%s\n' \
      "$label" "$(mib "${kib[kavo]}")" "$(mib "${kib[$floor]}")"
    # PSS shares a library's pages with every process of the machine that maps it, so it drops
    # while other programs run; the tree's resident pages, each counted once, do not.
    printf 'memory: resident pages of the tree, each once\tMiB\tlower\t%s\t%s\t%s\n' \
      "$label" "$(mib "${resident[kavo]}")" "$(mib "${resident[$floor]}")"
  done
done
