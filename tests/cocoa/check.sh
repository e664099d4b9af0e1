#!/usr/bin/env bash
# Compiles each Objective-C++ source of the macOS backend on its own with the compiler
# command given: for errors and warnings only (compile), or through clang's static analyzer
# with its macOS checkers, any report failing the source (analyze). Every source found in the
# folder is checked, so a new one needs no change here.
# Usage: check.sh compile|analyze <source folder> <compiler> [flags...]
set -uo pipefail
mode=$1
folder=$2
shift 2
case $mode in
compile) extra=(-fsyntax-only) ;;
analyze)
  extra=(--analyze -Xclang -analyzer-checker=osx -Xclang -analyzer-checker=nullability
    -Xclang -analyzer-output=text
    -Xclang -analyzer-werror -o /dev/null)
  ;;
*)
  echo "unknown mode: $mode" >&2
  exit 2
  ;;
esac
shopt -s nullglob
sources=("$folder"/*.mm)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no Objective-C++ sources in $folder" >&2
  exit 1
fi
passed=0
failed=0
for source in "${sources[@]}"; do
  if "$@" "${extra[@]}" "$source"; then
    passed=$((passed + 1))
  else
    echo "fails the $mode check: $source"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
