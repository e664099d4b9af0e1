#!/usr/bin/env bash
# Start-up and memory on the current display: Kāvo, the minimal WebKitGTK program and Chromium in
# app mode showing the same page, launched in turns (each round starts with the next program),
# after one unmeasured launch of each so that all start with warm file caches and an existing
# data folder or profile. Prints six sample lines per round (see bench/README.md).
# Usage: bench/launch.sh <build dir> <rounds>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
rounds=$2
settle_ms=3000
page="file://$root/src/index.html"
# Chromium's own profile, kept for the whole run like Kavo's data folder; the flags keep it off
# the network and out of its first-run screens.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
kavo=("$build/kavo/kavo")
minimal=("$build/bench/bench_minimal_page" "$page")
chromium=("$(command -v chromium)" "--app=$page" "--user-data-dir=$profile"
  --window-size=800,600 --no-first-run --disable-background-networking
  --disable-component-update --disable-sync)
if [ "$(id -u)" = 0 ]; then
  chromium+=(--no-sandbox)
fi

# Prints "<ms to first number> <PSS KiB> <processes> <changes after click> <resident KiB>".
launch() {
  local -n program=$1
  "$build/bench/bench_launch" "$settle_ms" "${program[@]}"
}

mib() {
  awk -v k="$1" 'BEGIN { print k / 1024 }'
}

programs=(kavo minimal chromium)
for name in "${programs[@]}"; do
  launch "$name" >/dev/null
done
declare -A ms kib resident
for round in $(seq "$rounds"); do
  for turn in 0 1 2; do
    name=${programs[$(((round + turn) % 3))]}
    read -r ms[$name] kib[$name] _ _ resident[$name] < <(launch "$name")
  done
  for floor in minimal chromium; do
    case $floor in
      minimal) label="minimal WebKitGTK program" ;;
      chromium) label="Chromium app mode" ;;
    esac
    printf 'start-up: process start to first number on screen\tms\tlower\t%s\t%s\t%s\n' \
      "$label" "${ms[kavo]}" "${ms[$floor]}"
    printf 'memory: PSS of the process tree, page settled\tMiB\tlower\t%s\t%s\t%s\n' \
      "$label" "$(mib "${kib[kavo]}")" "$(mib "${kib[$floor]}")"
    # PSS shares a library's pages with every process of the machine that maps it, so it drops
    # while other programs run; the tree's resident pages, each counted once, do not.
    printf 'memory: resident pages of the tree, each once\tMiB\tlower\t%s\t%s\t%s\n' \
      "$label" "$(mib "${resident[kavo]}")" "$(mib "${resident[$floor]}")"
  done
done
