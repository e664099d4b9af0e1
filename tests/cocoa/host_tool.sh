#!/usr/bin/env bash
# Runs, in place of a build tool built for the Mac, the one of the same name built for this
# machine (the Darwin configuration's generation steps, tests/cocoa/darwin.cmake).
# Usage: host_tool.sh <host tool>... -- <Mac tool> [arguments...]
set -euo pipefail
tools=()
while [ "$1" != -- ]; do
  tools+=("$1")
  shift
done
shift
wanted=$(basename "$1")
shift
for tool in "${tools[@]}"; do
  if [ "$(basename "$tool")" = "$wanted" ]; then
    exec "$tool" "$@"
  fi
done
echo "no host tool named $wanted among: ${tools[*]}" >&2
exit 1
