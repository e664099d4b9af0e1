#!/usr/bin/env bash
# What each engine setting saves: the minimal program with the setting against the same program
# without it, launched in turns (which goes first alternates), on a private virtual display with
# empty data folders. Per setting: the medians of the whole process tree's PSS once the page has
# settled and of the start-up (process start to first number on screen), the medians of the
# round-by-round ratios (PSS; the tree's resident pages counted once, which unlike PSS do not
# move with what else runs on the machine; start-up), then one check launch of each with the page's random number fixed: how
# many pixels of the settled window differ, and how often the centre changes in the second after
# a click (the number's entry animation; a few changes or none means it did not play).
# Settings joined with "+" are measured together, as one.
# Usage: bench/engine_settings.sh [--rounds N] <build dir> [setting[+setting...]...]
#        (every setting that bench_engine_settings --list names when none is given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${ENGINE_SETTINGS_ON_DISPLAY:-}" ]; then
  ENGINE_SETTINGS_ON_DISPLAY=1 NO_AT_BRIDGE=1 exec "$root/tests/with-display.sh" "$0" "$@"
fi
rounds=5
if [ "${1:-}" = --rounds ]; then
  rounds=$2
  shift 2
fi
build=$(cd "${1:?usage: bench/engine_settings.sh [--rounds N] <build dir> [setting...]}" && pwd)
shift
program="$build/bench/bench_engine_settings"
probe="$build/bench/bench_launch"
page="file://$root/src/index.html"
settle_ms=3000
if [ $# -eq 0 ]; then
  mapfile -t settings < <("$program" --list | cut -f1)
else
  settings=("$@")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "<ms to first number> <PSS KiB> <processes> <changes after click> <resident KiB>".
launch() {
  "$probe" "$settle_ms" "$program" "$page" "$@"
}
check() {
  local shot=$1
  shift
  "$probe" --check "$shot" "$settle_ms" "$program" --fixed-number "$page" "$@"
}
median() {
  sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "bench: $rounds launches with and without each of ${#settings[@]} settings" >&2
launch >/dev/null # warm file caches and data folders
row="| %-26s | %14s | %17s | %9s | %14s | %14s | %22s | %23s |\n"
printf "$row" setting "PSS with (MiB)" "PSS without (MiB)" "PSS ratio" "resident ratio" \
  "start-up ratio" "pixels changed (>10%)" "click frames (with/out)"
printf "$row" "---" "---:" "---:" "---:" "---:" "---:" "---:" "---:"
for setting in "${settings[@]}"; do
  IFS=+ read -r -a names <<<"$setting"
  for file in with without ratio resident start; do
    : >"$work/$file"
  done
  for round in $(seq "$rounds"); do
    if ((round % 2)); then
      read -r with_ms with_kib _ _ with_resident < <(launch "${names[@]}")
      read -r without_ms without_kib _ _ without_resident < <(launch)
    else
      read -r without_ms without_kib _ _ without_resident < <(launch)
      read -r with_ms with_kib _ _ with_resident < <(launch "${names[@]}")
    fi
    echo "$with_kib" >>"$work/with"
    echo "$without_kib" >>"$work/without"
    awk -v a="$with_kib" -v b="$without_kib" 'BEGIN { print a / b }' >>"$work/ratio"
    awk -v a="$with_resident" -v b="$without_resident" 'BEGIN { print a / b }' >>"$work/resident"
    awk -v a="$with_ms" -v b="$without_ms" 'BEGIN { print a / b }' >>"$work/start"
  done
  read -r _ _ _ with_frames _ < <(check "$work/with.ppm" "${names[@]}")
  read -r _ _ _ without_frames _ < <(check "$work/without.ppm")
  changed=$(compare -metric AE "$work/with.ppm" "$work/without.ppm" null: 2>&1 || true)
  visible=$(compare -metric AE -fuzz 10% "$work/with.ppm" "$work/without.ppm" null: 2>&1 || true)
  printf "$row" "$setting" \
    "$(median <"$work/with" | awk '{ printf "%.1f", $1 / 1024 }')" \
    "$(median <"$work/without" | awk '{ printf "%.1f", $1 / 1024 }')" \
    "$(median <"$work/ratio" | awk '{ printf "%.3f", $1 }')" \
    "$(median <"$work/resident" | awk '{ printf "%.3f", $1 }')" \
    "$(median <"$work/start" | awk '{ printf "%.2f", $1 }')" \
    "$changed ($visible)" "$with_frames / $without_frames"
done
