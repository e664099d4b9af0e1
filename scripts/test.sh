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
CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$root/build/checked" -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
  -DORVIX_WARNINGS_AS_ERRORS=ON -DORVIX_TESTS=checked -DORVIX_FUZZ=ON \
  "${compiler_launcher[@]}" >/dev/null
cmake --build "$root/build/checked" -j"$jobs" -- --no-print-directory >&2
set +e

# run_suite <name> <build dir> <ctest options...>: its log is <build dir>/ctest.log.
passed=0
failed=0
failures=()
run_suite() {
  local name=$1 dir=$2
  shift 2
  local log="$dir/ctest.log" status total broken count
  ctest --test-dir "$dir" --output-on-failure "$@" >"$log" 2>&1
  status=$?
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

run_suite shipped "$root/build" -j"$jobs" --timeout 600
run_suite checked "$root/build/checked" -j"$jobs" --timeout 1200

if [ "$failed" -ne 0 ]; then
  echo "failed: ${failures[*]}" >&2
fi
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
