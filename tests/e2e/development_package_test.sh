#!/usr/bin/env bash
# A tree configured as a development build (ORVIX_DEV=ON) is not packaged as the app: cpack
# fails with the refusal, before anything is built or installed into the package.
# Usage: development_package_test.sh <source dir> <scratch dir>
set -uo pipefail
source_dir=$1
tree=$2
rm -rf "$tree"
trap 'rm -rf "$tree"' EXIT
if ! cmake -S "$source_dir" -B "$tree" -DORVIX_DEV=ON -DBUILD_TESTING=OFF >"$tree.configure.log" 2>&1; then
  cat "$tree.configure.log" >&2
  rm -f "$tree.configure.log"
  echo "FAIL: the development tree did not configure" >&2
  exit 1
fi
rm -f "$tree.configure.log"
output=$(cd "$tree" && cpack -G DEB -B "$tree/package" 2>&1)
status=$?
fail=0
if [ $status -eq 0 ]; then
  echo "FAIL: cpack packaged a development tree" >&2
  fail=1
fi
if ! tr -s " \n" " " <<<"$output" | grep -q "kavo: this tree is a development build (ORVIX_DEV=ON), which is not packaged"; then
  echo "FAIL: cpack did not say why:" >&2
  echo "$output" >&2
  fail=1
fi
if ls "$tree"/package/*.deb >/dev/null 2>&1; then
  echo "FAIL: a package was made" >&2
  fail=1
fi
[ $fail -eq 0 ] && echo "ok: cpack refuses a development tree"
exit $fail
