#!/usr/bin/env bash
# Names the tests that were skipped, as the test programs' XML reports in the
# folders given list them, each with what it gave as its reason (a timed test
# that could not tell its times on a slow machine gives its figures there),
# and counts them. With CI=true a skipped Art-Net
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
# A skipped test case's next element carries the reason, its place and
# "Skipped" before it, with XML's escapes.
if [ ${#reports[@]} -gt 0 ]; then
  awk '
    /<testcase / && / result="skipped"/ {
      name = $0; sub(/^.*<testcase name="/, "", name); sub(/".*$/, "", name)
      suite = $0; sub(/^.* classname="/, "", suite); sub(/".*$/, "", suite)
      pending = suite "." name; next
    }
    pending != "" && /<skipped message="/ {
      reason = $0; sub(/^.*<skipped message="/, "", reason); sub(/">.*$/, "", reason)
      sub(/^[^&]*&#x0A;Skipped&#x0A;/, "", reason)
      gsub(/&#x0A;/, " ", reason); gsub(/&quot;/, "\"", reason); gsub(/&apos;/, "'\''", reason)
      gsub(/&lt;/, "<", reason); gsub(/&gt;/, ">", reason); gsub(/&amp;/, "\\&", reason)
      print "  " pending (reason == "" ? "" : ": " reason); pending = ""
    }
    /<\/testcase>/ { if (pending != "") print "  " pending; pending = "" }
  ' "${reports[@]}" | sort
fi
if [ "${CI:-}" = true ] && printf '%s\n' "$skipped" | grep -qi '^artnet'; then
  echo "CI: Art-Net tests were skipped, so no Art-Net socket test ran" >&2
  exit 1
fi
if [ "${CI:-}" = true ] && printf '%s\n' "$skipped" | grep -qiE '^(full_disk|read_only_resources)'; then
  echo "CI: full or read-only disk tests were skipped, so no such disk was tried" >&2
  exit 1
fi
