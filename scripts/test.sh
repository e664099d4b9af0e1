#!/usr/bin/env bash
# Builds everything and runs every suite: unit, start-up failures, in-process web
# view, end-to-end, page (headless Chromium) and formatting. Ends with one summary line.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
build="$root/build"
set -e
setup_project "$build"
set +e
log="$build/ctest.log"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 >"$log" 2>&1
status=$?
failed=$(grep -E '^\s+[0-9]+ - .* \((Failed|Timeout|Not Run|SEGFAULT|Subprocess aborted|Exception)' "$log")
total=$(grep -oE 'tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$')
if [ $status -ne 0 ]; then
  cat "$log" >&2
  echo "FAILED: $(grep -c . <<<"$failed") of ${total:-?} tests failed:$(sed -E 's/^\s+[0-9]+ - ([^ ]+).*/ \1/' <<<"$failed" | tr -d '\n')"
  exit 1
fi
echo "PASSED: all ${total} tests passed"
