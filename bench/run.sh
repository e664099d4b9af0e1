#!/usr/bin/env bash
# Runs every benchmark of bench/ and prints one table: each figure of Orvix beside its floor
# measured in the same run, with their ratio, as medians over the rounds with their spread.
# Builds nothing: run scripts/test.sh or `cmake --build build` first. Display-bound benchmarks
# run on private virtual displays with empty data folders (tests/with-display.sh).
# Usage: bench/run.sh [build dir, default build/]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
export NO_AT_BRIDGE=1
with_display="$root/tests/with-display.sh"
rounds=5 # launches of each program; the round trip and the CPU benchmarks set their own

for program in kavo/kavo bench/bench_round_trip bench/bench_launch bench/bench_minimal_page \
  bench/bench_acl bench_assets; do
  if [ ! -x "$build/$program" ]; then
    echo "bench: $build/$program is missing: build the tree first" >&2
    exit 1
  fi
done
if ! command -v chromium >/dev/null; then
  echo "bench: chromium is missing: scripts/setup.sh installs it" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
samples="$work/samples"
: >"$samples"
step() { echo "bench: $*" >&2; }

# The run's circumstances, printed with the table: figures from a busy or different machine
# are not comparable.
started=$(date -u '+%Y-%m-%d %H:%M UTC')
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
cores="$(nproc) cores usable ($(nproc --all) on the machine)"
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
step "$started, $cores, load average $load_before (a quiet machine shows well under 1)"
step "command round trip: greet against the raw script message (about two minutes)"
timeout 400 "$with_display" "$build/bench/bench_round_trip" >>"$samples"

# A user's Kāvo starts with a session bus (its single-instance claim is on the way to the first
# number, and the engine puts a D-Bus proxy into the sandbox); the test machines' without one.
step "start-up and memory, with a session bus: Kāvo against the minimal program (as it comes, tuned as Kāvo, and tuned and sandboxed), Chromium and itself without the sandbox, $rounds launches each"
timeout 900 "$with_display" dbus-run-session -- "$root/bench/launch.sh" "$build" "$rounds" \
  "session bus" >>"$samples"
step "start-up without a session bus: Kāvo against the tuned programs and itself without the sandbox, $rounds launches each"
timeout 500 "$with_display" "$root/bench/launch.sh" --start-up-only "$build" "$rounds" \
  "no session bus" >>"$samples"

step "idle, with a session bus: Kāvo against the tuned minimal program, a minute each, 3 rounds (about seven minutes)"
timeout 600 "$with_display" dbus-run-session -- "$root/bench/idle.sh" "$build" 3 60 >>"$samples"

step "size of the stripped executables"
strip -o "$work/kavo" "$build/kavo/kavo"
strip -o "$work/minimal" "$build/bench/bench_minimal_page"
printf 'size: stripped executable\tKiB\tlower\tminimal WebKitGTK program\t%s\t%s\n' \
  "$(($(stat -c %s "$work/kavo") / 1024))" "$(($(stat -c %s "$work/minimal") / 1024))" \
  >>"$samples"

# The CPU benchmarks write every repetition to a CSV file; repetition i of a case is paired
# with repetition i of its floor.
step "access check and page serving (CPU time)"
cpu_bench() {
  if ! "$1" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_out="$2" --benchmark_out_format=csv \
    >"$work/cpu.log" 2>&1; then
    cat "$work/cpu.log" >&2
    exit 1
  fi
}
cpu_bench "$build/bench/bench_acl" "$work/acl.csv"
awk -F, '
  /^name,/ { data = 1; next }
  !data { next }
  {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|median|stddev|cv)$/) next
    if (name == "floor_hash_lookup") { floor[++floors] = $4; next }
    sub(/^check\//, "", name)
    if (!(name in count)) order[++names] = name
    value[name, ++count[name]] = $4
  }
  END {
    for (n = 1; n <= names; n++)
      for (i = 1; i <= count[order[n]]; i++)
        printf "access check: %s\tns\tlower\thash-set lookup\t%s\t%s\n",
               order[n], value[order[n], i], floor[i]
  }' "$work/acl.csv" >>"$samples"
cpu_bench "$build/bench_assets" "$work/assets.csv"
awk -F, '
  /^name,/ { data = 1; next }
  !data { next }
  {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|median|stddev|cv)$/) next
    kind = name; sub(/\/.*/, "", kind)
    key = name; sub(/^[^\/]*/, "", key)
    if (kind == "serve" && !(key in count)) order[++keys] = key
    rate[kind, key, ++count[kind, key]] = $6 / 1e6
    if (kind == "serve") count[key] = count[kind, key]
  }
  END {
    for (n = 1; n <= keys; n++)
      for (i = 1; i <= count[order[n]]; i++)
        printf "page scheme: serve %s\tMB/s\thigher\tbrotli decoding\t%s\t%s\n",
               order[n], rate["serve", order[n], i], rate["decode", order[n], i]
  }' "$work/assets.csv" >>"$samples"

# One row per figure and floor. A sample line is: figure, unit, which way is better, the floor,
# Orvix's value, the floor's value. The ratio is Orvix's cost over the floor's: time, memory or
# size over the floor's, or the floor's rate over Orvix's; 1.00 is the floor, above it is slower.
run="$started, commit $commit, $cores, load average $load_before at the start and $(cut -d' ' -f1-3 /proc/loadavg) at the end"
awk -F'\t' -v run="$run" '
  function sort(list, n,    i, j, v) {
    for (i = 2; i <= n; i++) {
      v = list[i]
      for (j = i - 1; j >= 1 && list[j] > v; j--) list[j + 1] = list[j]
      list[j + 1] = v
    }
  }
  function median(list, n) {
    sort(list, n)
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  function number(v) {
    if (v >= 100) return sprintf("%.0f", v)
    if (v >= 10) return sprintf("%.1f", v)
    if (v >= 1) return sprintf("%.2f", v)
    return sprintf("%.3f", v)
  }
  # "median (min-max)" of column c of figure f; also leaves the median in last_median.
  function spread(f, c,    i, n, list, m) {
    n = samples[f]
    for (i = 1; i <= n; i++) list[i] = value[f, c, i]
    m = median(list, n)
    last_median = m
    if (n == 1) return number(m)
    return number(m) " (" number(list[1]) "-" number(list[n]) ")"
  }
  # Targets by the start of a figure name and by its floor. Serving at least 0.8 times the
  # decoding rate is a ratio of at most 1.25; 500 KiB is 512,000 bytes.
  BEGIN {
    target["round trip: greet, one call at a time"] = "ratio <= 1.15"
    target["round trip: greet, 20000 calls in flight"] = "value >= 15000 and ratio <= 1.3"
    target["start-up:", "minimal WebKitGTK program"] = "ratio <= 1.00"
    target["memory: PSS", "minimal WebKitGTK program"] = "ratio <= 0.65"
    target["start-up:", "minimal program, Kāvo engine settings"] = "ratio <= 1.02"
    target["start-up:", "minimal program, Kāvo settings and sandbox"] = "ratio <= 1.02"
    target["memory: PSS", "minimal program, Kāvo engine settings"] = "ratio <= 1.05"
    target["start-up:", "Chromium app mode"] = "ratio <= 0.667"
    target["memory: PSS", "Chromium app mode"] = "ratio <= 0.667"
    target["size:"] = "value <= 500"
    target["page scheme: serve"] = "ratio <= 1.25"
    target["idle:"] = "ratio <= 1.1"
  }
  function target_of(f,    key, parts) {
    for (key in target) {
      split(key, parts, SUBSEP)
      if (index(name[f], parts[1]) == 1 && (!(2 in parts) || parts[2] == floor[f]))
        return target[key]
    }
    return ""
  }
  # Anything else in the samples (a daemon the session bus started writes to the same output) is
  # not a sample.
  NF != 6 { next }
  {
    f = $1 SUBSEP $4
    if (!(f in samples)) { order[++figures] = f; name[f] = $1; unit[f] = $2; floor[f] = $4 }
    i = ++samples[f]
    value[f, "orvix", i] = $5
    value[f, "floor", i] = $6
    value[f, "ratio", i] = $3 == "higher" ? $6 / $5 : $5 / $6
  }
  END {
    line = "%-56s %-8s %-22s %-22s %-42s %-18s %-30s %s\n"
    printf line, "figure", "unit", "Orvix", "floor", "floor is", "ratio", "target", "n"
    for (k = 1; k <= figures; k++) {
      f = order[k]
      orvix = spread(f, "orvix"); orvix_median = last_median
      ground = spread(f, "floor")
      ratio = spread(f, "ratio"); ratio_median = last_median
      verdict = ""
      if ((goal = target_of(f)) != "") {
        # One or more conditions joined by "and", each "value|ratio <=|>= number".
        met = 1
        conditions = split(goal, parts, / and /)
        for (c = 1; c <= conditions; c++) {
          split(parts[c], t, " ")
          seen = t[1] == "ratio" ? ratio_median : orvix_median
          met = met && (t[2] == "<=" ? seen <= t[3] + 0 : seen >= t[3] + 0)
          verdict = verdict (c > 1 ? ", " : "") t[2] " " t[3] (t[1] == "ratio" ? "x" : "")
        }
        verdict = verdict (met ? ": met" : ": missed")
      }
      printf line, name[f], unit[f], orvix, ground, floor[f], ratio, verdict, samples[f]
    }
    print ""
    print "Run: " run
    print "Each figure is the median over n rounds, (min-max) its spread; the ratio is taken round"
    print "by round: Orvix cost over the floor (time, memory or size over the floor, or the floor"
    print "rate over Orvix rate), so 1.00 is the floor and above 1 is slower or bigger."
  }' "$samples"
