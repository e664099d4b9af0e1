#!/usr/bin/env bash
# Compiles each Objective-C++ source of the macOS backend on its own, for errors and
# warnings only, with the compiler command given; every source found in the folder is
# checked, so a new one needs no change here.
# Usage: check.sh <source folder> <compiler> [flags...]
set -uo pipefail
folder=$1
shift
shopt -s nullglob
sources=("$folder"/*.mm)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no Objective-C++ sources in $folder" >&2
  exit 1
fi
passed=0
failed=0
for source in "${sources[@]}"; do
  if "$@" -fsyntax-only "$source"; then
    passed=$((passed + 1))
  else
    echo "does not compile: $source"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
