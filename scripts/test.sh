#!/usr/bin/env bash
# Builds and runs every suite, then ends with one summary line for all of them:
#   build/        unit, start-up failures, in-process web view, end-to-end, page (headless
#                 Chromium) and formatting;
#   build/asan/   the unit suites and the in-process web view again, with AddressSanitizer
#                 and UBSan (g++);
#   build/fuzz/   a 20-second run of each libFuzzer target from its seeds (clang 16).
# The second and third trees build only what their suites need.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
jobs=$(nproc)

# configure_tree <dir> <cmake options...>, then build_tree <dir> <targets...>
configure_tree() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -DORVIX_WARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "$@" >/dev/null
}
build_tree() {
  local dir=$1
  shift
  cmake --build "$dir" -j"$jobs" --target "$@" -- --no-print-directory >&2
}

set -e
setup_project "$root/build"
configure_tree "$root/build/asan" -DORVIX_SANITIZE=ON
build_tree "$root/build/asan" unit_tests orvix_assets_tests acl_tests acl_resolve_tests \
  bridge_tests shell_tests
CC=clang-16 CXX=clang++-16 configure_tree "$root/build/fuzz" -DORVIX_FUZZ=ON
build_tree "$root/build/fuzz" serve_fuzz bridge_fuzz envelope_fuzz greet_fuzz acl_reader_fuzz \
  opener_scope_fuzz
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

run_suite main "$root/build" -j"$jobs" --timeout 600
run_suite sanitizers "$root/build/asan" -j"$jobs" -L sanitize --timeout 1200
run_suite fuzz "$root/build/fuzz" -j"$jobs" -L fuzz --timeout 120

if [ "$failed" -ne 0 ]; then
  echo "failed: ${failures[*]}" >&2
fi
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
