#!/usr/bin/env bash
# What an idle app costs: Kāvo and the minimal program with Kāvo's engine settings, each left
# alone once its page has settled, launched in turns (which goes first alternates). Over the
# window that follows, the CPU time of the whole process tree (user and system, of every
# process below the program, the web process in its sandbox too) and its wake-ups (context
# switches of every thread, voluntary and not). Prints sample lines per round (see
# bench/README.md), per minute.
# Usage: bench/idle.sh <build dir> <rounds> [seconds, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
rounds=$2
window=${3:-60}
settle=10 # seconds after the start: the page has loaded, and the engine has let go of its start-up threads
page="file://$root/src/index.html"
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
kavo=("$build/kavo/kavo")
tuned=("$build/bench/bench_minimal_page" --tuned "$page")

# The program and every process below it.
tree() { # <pid>
  local pid=$1 child
  echo "$pid"
  for child in $(pgrep -P "$pid"); do
    tree "$child"
  done
}
# The tree's CPU ticks now (user and system, exited threads included), then one line per
# thread: "<tid> <context switches>".
cost() { # <pid>
  local ticks=0 pid stat task
  for pid in $(tree "$1"); do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) } # the fields after the command's name, which may hold spaces
    read -r -a fields <<<"$stat"
    ticks=$((ticks + fields[11] + fields[12])) # utime, stime
    for task in /proc/"$pid"/task/*; do
      awk -v tid="${task##*/}" '/ctxt_switches/ { n += $2 } END { print tid, n + 0 }' \
        "$task/status" 2>/dev/null || true
    done
  done
  echo "ticks $ticks"
}

# Prints "<CPU ms per minute> <wake-ups per minute>" of one idle run.
idle() { # <name>
  local -n program=$1
  local home="$state/$1"
  rm -rf "$home"
  mkdir -p "$home/data" "$home/cache" "$home/config"
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
    "${program[@]}" >/dev/null 2>&1 &
  local pid=$!
  sleep "$settle"
  cost "$pid" >"$home/before"
  sleep "$window"
  cost "$pid" >"$home/after"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # A thread's wake-ups are counted from its first sight: a thread that ended in the window
  # takes its count along, and one that began in it counts whole.
  awk -v hz="$(getconf CLK_TCK)" -v w="$window" '
    FNR == NR { before[$1] = $2; next }
    $1 == "ticks" { ticks = $2 - before["ticks"]; next }
    { switches += $2 - ($1 in before ? before[$1] : 0) }
    END { printf "%.1f %.1f\n", ticks * 1000 / hz * 60 / w, switches * 60 / w }
  ' "$home/before" "$home/after"
}

label="minimal program, Kāvo engine settings"
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then order=(kavo tuned); else order=(tuned kavo); fi
  declare -A cpu wakeups
  for name in "${order[@]}"; do
    read -r cpu[$name] wakeups[$name] < <(idle "$name")
  done
  printf 'idle: CPU time of the process tree\tms/min\tlower\t%s\t%s\t%s\n' \
    "$label" "${cpu[kavo]}" "${cpu[tuned]}"
  printf 'idle: wake-ups of the process tree\t1/min\tlower\t%s\t%s\t%s\n' \
    "$label" "${wakeups[kavo]}" "${wakeups[tuned]}"
done
