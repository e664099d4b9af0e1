#!/usr/bin/env bash
# Runs a program against GNUstep's AppKit on a virtual display, leaving nothing behind.
# GNUstep keeps per-user files (its defaults, its list of services, its message ports) and
# starts daemons of its own (its notification centre) that outlive the program: the files go
# to a temporary folder, and the program runs in a process namespace of its own, whose
# processes all end with it.
# Usage: run-gnustep.sh <program> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# GNUstep finds the user's folders through the user database, not $HOME: they are named in a
# configuration of the test's own, beside the system's folders as GNUstep was installed.
conf=$home/GNUstep.conf
grep -E '^GNUSTEP_(SYSTEM|NETWORK|LOCAL|MAKEFILES)' /etc/GNUstep/GNUstep.conf >"$conf"
cat >>"$conf" <<CONF
GNUSTEP_USER_CONFIG_FILE=
GNUSTEP_USER_DEFAULTS_DIR=$home/GNUstep/Defaults
GNUSTEP_USER_DIR_LIBRARY=$home/GNUstep/Library
CONF
# GNUstep keeps its message ports under $TEMP.
export GNUSTEP_CONFIG_FILE=$conf HOME=$home TMPDIR=$home TEMP=$home
unshare --pid --fork --kill-child --mount-proc "$here/../with-display.sh" "$@"
