#!/usr/bin/env bash
# Finds the test hooks in a built library: the marker string that only the
# test platform layer holds (platform/test_hooks.cpp), and in its symbol
# table (where it has one) the hook points of platform/hook_points.h and the
# functions of platform/test_hooks.h. Prints what it found and exits 1 when
# anything is there; prints nothing and exits 0 when nothing is.
# Usage: test-hooks.sh NM LIBRARY   (NM: the nm that reads the library)
set -euo pipefail
nm=$1 library=$2
sources=$(cd "$(dirname "$0")/.." && pwd)/platform

marker=$(sed -n 's/.*kTestHooksMarker\[\] = "\(.*\)";/\1/p' "$sources/test_hooks.cpp")
[ -n "$marker" ] || { echo "no marker in $sources/test_hooks.cpp"; exit 1; }
# The functions that tests call, one name a line, from their header.
controls=$(sed -n 's/^[A-Za-z].*[ *&]\([A-Z][A-Za-z0-9_]*\)(.*);$/\1/p' "$sources/test_hooks.h" | sort -u)
[ -n "$controls" ] || { echo "no function in $sources/test_hooks.h"; exit 1; }

found=()
grep -qaF "$marker" "$library" && found+=("the marker \"$marker\"")
pattern="platform::(hooks::[A-Za-z]+|($(paste -sd '|' <<<"$controls")))\\("
while read -r symbol; do
  found+=("$symbol")
done < <("$nm" -C "$library" 2>/dev/null | sed -n 's/^[0-9a-fA-F]* *[A-Za-z] //p' | grep -E "$pattern" | sed 's/(.*//' |
         sort -u)

[ ${#found[@]} -eq 0 ] && exit 0
echo "holds test hooks: $(printf '%s; ' "${found[@]}" | sed 's/; $//')"
exit 1
