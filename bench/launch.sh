#!/usr/bin/env bash
# Start-up and memory on the current display: Kāvo and the minimal WebKitGTK program showing
# the same page, launched in turns (which goes first alternates), after one unmeasured launch
# of each so that both start with warm file caches and an existing data folder. Prints two
# sample lines per round (see bench/README.md).
# Usage: bench/launch.sh <build dir> <rounds>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
rounds=$2
settle_ms=3000
floor="minimal WebKitGTK program"
kavo=("$build/shell/kavo")
minimal=("$build/bench/bench_minimal_page" "file://$root/src/index.html")

# Prints "<ms to first number> <PSS KiB> <processes>".
launch() {
  "$build/bench/bench_launch" "$settle_ms" "$@"
}

launch "${kavo[@]}" >/dev/null
launch "${minimal[@]}" >/dev/null
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    kavo_line=$(launch "${kavo[@]}")
    minimal_line=$(launch "${minimal[@]}")
  else
    minimal_line=$(launch "${minimal[@]}")
    kavo_line=$(launch "${kavo[@]}")
  fi
  read -r kavo_ms kavo_kib _ <<<"$kavo_line"
  read -r minimal_ms minimal_kib _ <<<"$minimal_line"
  printf 'start-up: process start to first number on screen\tms\tlower\t%s\t%s\t%s\n' \
    "$floor" "$kavo_ms" "$minimal_ms"
  printf 'memory: PSS of the process tree, page settled\tMiB\tlower\t%s\t%s\t%s\n' \
    "$floor" "$(awk -v k="$kavo_kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$minimal_kib" 'BEGIN { print k / 1024 }')"
done
