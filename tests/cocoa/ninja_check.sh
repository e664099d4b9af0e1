#!/usr/bin/env bash
# Configures the tree with the Ninja generator and plans the targets named, without building:
# Ninja refuses a build file in which one name is both a target and an output.
# Usage: ninja_check.sh <source dir> <work dir> <cmake> <ninja> <target>...
set -euo pipefail
source=$1 work=$2 cmake=$3 ninja=$4
shift 4
rm -rf "$work"
"$cmake" -S "$source" -B "$work" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DORVIX_TESTS=shipped \
  >"$work.log" 2>&1 || {
  cat "$work.log"
  echo "the tree does not configure with Ninja"
  exit 1
}
"$ninja" -C "$work" -n "$@" >/dev/null
echo "planned with Ninja: $*"
