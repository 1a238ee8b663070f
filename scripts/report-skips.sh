#!/usr/bin/env bash
# Names the tests that were skipped, as the test programs' XML reports in the
# folders given list them, and counts them. With CI=true a skipped Art-Net
# test fails: CI runs as root, where those tests have a network of their own,
# so a skip there means no Art-Net socket test ran. The same holds for the
# tests of a full or read-only disk, which need mounts of their own.
#   scripts/report-skips.sh folder ...
set -euo pipefail
shopt -s nullglob

reports=()
for folder in "$@"; do reports+=("$folder"/*.xml); done
skipped=""
if [ ${#reports[@]} -gt 0 ]; then
  skipped=$(cat "${reports[@]}" |
    grep -o '<testcase name="[^"]*"[^>]* result="skipped"[^>]* classname="[^"]*"' |
    sed -E 's/^<testcase name="([^"]*)".* classname="([^"]*)"$/\2.\1/' | sort || true)
fi
count=$(printf '%s' "$skipped" | grep -c . || true)
echo "== skipped tests: $count"
[ -z "$skipped" ] || printf '  %s\n' $skipped
if [ "${CI:-}" = true ] && printf '%s\n' "$skipped" | grep -qi '^artnet'; then
  echo "CI: Art-Net tests were skipped, so no Art-Net socket test ran" >&2
  exit 1
fi
if [ "${CI:-}" = true ] && printf '%s\n' "$skipped" | grep -qiE '^(full_disk|read_only_resources)'; then
  echo "CI: full or read-only disk tests were skipped, so no such disk was tried" >&2
  exit 1
fi
