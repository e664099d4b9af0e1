#!/usr/bin/env bash
# Notarizes the signed app and staples the ticket to it. A submission the service does not
# accept prints the service's log of it (what was refused, file by file) and fails.
#
# Usage: notarize.sh <kavo.app>; NOTARY_APPLE_ID, NOTARY_PASSWORD, NOTARY_TEAM_ID set.
set -euo pipefail
app=$1
submitted="${RUNNER_TEMP:-/tmp}/kavo-notarization.zip"
credentials=(--apple-id "$NOTARY_APPLE_ID" --password "$NOTARY_PASSWORD" --team-id "$NOTARY_TEAM_ID")

ditto -c -k --keepParent "$app" "$submitted"
# notarytool ends with a failure status for a rejected submission too: its answer tells.
answer=$(xcrun notarytool submit "$submitted" "${credentials[@]}" --wait --output-format json) ||
  true
echo "$answer"
id=$(jq -r '.id // empty' <<<"$answer" 2>/dev/null || true)
status=$(jq -r '.status // empty' <<<"$answer" 2>/dev/null || true)
if [ "$status" != "Accepted" ]; then
  echo "notarization: ${status:-no answer}" >&2
  [ -z "$id" ] || xcrun notarytool log "$id" "${credentials[@]}" >&2 || true
  exit 1
fi
xcrun stapler staple "$app"
spctl --assess --type execute --verbose "$app"
