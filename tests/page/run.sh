#!/usr/bin/env bash
# Runs the page tests in headless Chromium (Debian's chromium, driven by playwright-core).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
if [ ! -d node_modules ]; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
exec node --test ./*.test.js
