#!/usr/bin/env bash
# Builds and runs every suite, then ends with one summary line for all of them. Two trees,
# each test built in one of them only:
#   build/          as the app ships (-Os, whole-program optimization): start-up failures,
#                   end to end, the Debian package, window operations, the page (headless
#                   Chromium), the bridge scripts, the macOS backend's checks, formatting;
#   build/checked/  clang 16 with AddressSanitizer and UBSan: the unit suites and a real web
#                   view in the test process, and a 20-second run of each libFuzzer target.
# Installs the test list as well as the run list (setup.sh). With ccache installed (in the
# test list), a rerun rebuilds only what changed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
jobs=$(nproc)

set -e
install_test_packages
setup_project "$root/build" -DBUILD_TESTING=ON -DORVIX_TESTS=shipped
set +e

# run_ctest <build dir> <ctest options...>: its log is <build dir>/ctest.log, its status
# <build dir>/ctest.status.
run_ctest() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure "$@" >"$dir/ctest.log" 2>&1
  echo $? >"$dir/ctest.status"
}
# The checked tree is built and its suites run while the shipped suites run: those leave the
# cores idle while they wait for the app and the display, and the two trees share nothing. Both
# take every core: the work is the same either way, and a checked tree given fewer would be
# the last to end.
rm -f "$root"/build/ctest.{log,status} "$root"/build/checked/ctest.{log,status}
(
  CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$root/build/checked" -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
    -DORVIX_WARNINGS_AS_ERRORS=ON -DORVIX_TESTS=checked -DORVIX_FUZZ=ON \
    "${compiler_launcher[@]}" >/dev/null &&
    cmake --build "$root/build/checked" -j"$jobs" -- --no-print-directory >&2 &&
    run_ctest "$root/build/checked" -j"$jobs" --timeout 1200
) &
checked=$!
run_ctest "$root/build" -j"$jobs" --timeout 600
wait "$checked"

# tally <name> <build dir>: counts what ran in the tree, from its log.
passed=0
failed=0
failures=()
tally() {
  local name=$1 dir=$2
  local log="$dir/ctest.log" status total broken count
  status=$(cat "$dir/ctest.status" 2>/dev/null || echo 1)
  [ -f "$log" ] || log=/dev/null # the tree did not build: its errors are above
  total=$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$')
  if [ -z "$total" ]; then
    cat "$log" >&2
    failures+=("$name(did not run)")
    failed=$((failed + 1))
    return
  fi
  broken=$(grep -E '^\s+[0-9]+ - .* \((Failed|Timeout|Not Run|SEGFAULT|Subprocess aborted|Exception)' "$log" |
    sed -E 's/^\s+[0-9]+ - ([^ ]+).*/\1/')
  count=0
  if [ -n "$broken" ]; then
    count=$(grep -c . <<<"$broken")
    while read -r test; do failures+=("$name/$test"); done <<<"$broken"
  elif [ $status -ne 0 ]; then
    count=1
    failures+=("$name(ctest failed)")
  fi
  [ "$count" -eq 0 ] || cat "$log" >&2
  failed=$((failed + count))
  passed=$((passed + total - count))
}

tally shipped "$root/build"
tally checked "$root/build/checked"

if [ "$failed" -ne 0 ]; then
  echo "failed: ${failures[*]}" >&2
fi
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
