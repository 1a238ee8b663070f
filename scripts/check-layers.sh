#!/usr/bin/env bash
# Fails when a product folder includes a header of a folder above it, unless
# ARCHITECTURE.md allows that folder arrow. The layer order and the allowed
# arrows are read from ARCHITECTURE.md:
#   layers (bottom to top): platform core gl ... app   (folders of one rank joined by ",")
#   - allowed: media -> clips: the reason
# With --list it prints every upward include line instead of checking.
set -euo pipefail
cd "$(dirname "$0")/.."

doc=ARCHITECTURE.md
order=$(sed -n 's/^layers (bottom to top): *//p' "$doc")
[ -n "$order" ] || { echo "$doc names no layer order" >&2; exit 2; }
allowed=$(sed -n 's/^- allowed: *\([a-z]*\) *-> *\([a-z]*\):.*/\1 \2/p' "$doc")

declare -A rank
r=0
for group in $order; do
  for folder in ${group//,/ }; do rank[$folder]=$r; done
  r=$((r + 1))
done

list=false
[ "${1:-}" = "--list" ] && list=true
bad=0
for from in "${!rank[@]}"; do
  [ -d "$from" ] || continue
  while IFS=: read -r file line text; do
    to=$(sed -n 's/^ *# *include *"\([a-z]*\)\/.*/\1/p' <<<"$text")
    [ -n "$to" ] && [ -n "${rank[$to]:-}" ] || continue
    [ "${rank[$to]}" -gt "${rank[$from]}" ] || continue
    if $list; then
      echo "$file:$line: $from -> $to: $text"
    elif ! grep -qx "$from $to" <<<"$allowed"; then
      echo "$file:$line: $from/ includes $to/, which lies above it: $text" >&2
      bad=1
    fi
  done < <(grep -Hn '^ *# *include *"[a-z]*/' "$from"/*.cpp "$from"/*.h 2>/dev/null || true)
done
exit $bad
