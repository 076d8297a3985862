#!/usr/bin/env bash
# Static check of the Linux plugin library with readelf and nm: an x86-64
# shared object that exports exactly the given entry points, needs no
# library beyond the C library and its loader, and holds no test hook
# (scripts/test-hooks.sh).
# Usage: check-so.sh LIBRARY EXPORT...
set -euo pipefail
library=$1
shift
failures=0
fail() { echo "check-so: $library: $*" >&2; failures=$((failures + 1)); }

[ -f "$library" ] || { fail "missing"; exit 1; }
header=$(readelf -h "$library")
grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || fail "is not a shared object"
grep -Eq 'Machine:[[:space:]]+Advanced Micro Devices X86-64' <<<"$header" || fail "is not x86-64"

exports=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort)
wanted=$(printf '%s\n' "$@" | sort)
[ "$exports" = "$wanted" ] ||
  fail "exports differ from the entry points: $(diff <(echo "$wanted") <(echo "$exports") | grep '^[<>]' | tr '\n' ' ')"

while read -r needed; do
  case $needed in
    libc.so.6 | ld-linux-x86-64.so.2) ;;
    *) fail "needs $needed" ;;
  esac
done < <(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

hooks=$("$(dirname "$0")/test-hooks.sh" nm "$library") || fail "$hooks"

[ "$failures" -eq 0 ] && echo "check-so: $library: x86-64 shared object, $# exports, C library only, no test hook"
exit $((failures > 0))
