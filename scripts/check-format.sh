#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format 16 makes of it: the
# style's keys (InsertBraces among them) and its output change between versions.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.hpp' '*.mm' | xargs -0 -r clang-format-16 --dry-run -Werror
