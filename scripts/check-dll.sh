#!/usr/bin/env bash
# Static check of a built plugin DLL with objdump: machine type, module name,
# exactly the given entry points as undecorated export names, no import
# beyond the system's own DLLs, and no test hook (scripts/test-hooks.sh).
# Usage: check-dll.sh DLL MACHINE MODULE-NAME [EXPORT...]
#   MACHINE is the objdump file format, e.g. pei-i386 or pei-x86-64.
set -euo pipefail
dll=$1 format=$2 module=$3
shift 3
case $format in
  pei-i386) objdump=i686-w64-mingw32-objdump nm=i686-w64-mingw32-nm ;;
  *) objdump=x86_64-w64-mingw32-objdump nm=x86_64-w64-mingw32-nm ;;
esac
failures=0
fail() { echo "check-dll: $dll: $*" >&2; failures=$((failures + 1)); }

[ -f "$dll" ] || { fail "missing"; exit 1; }
headers=$("$objdump" -p "$dll")

grep -q "file format $format\$" <<<"$headers" || fail "is not $format"
grep -Eq "^Name[[:space:]]+[0-9a-f]+[[:space:]]+$module\$" <<<"$headers" ||
  fail "module name is not $module"

# Export names as the export table lists them: "[ordinal] name".
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^\t\[/ {print $NF} on && /^$/ {on=0}' <<<"$headers")
wanted=$(printf '%s\n' "$@" | sort)
[ "$(sort <<<"$exports")" = "$wanted" ] ||
  fail "exports differ from the entry points: $(diff <(echo "$wanted") <(sort <<<"$exports") | grep '^[<>]' | tr '\n' ' ')"
while read -r name; do
  [ -z "$name" ] && continue
  [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || fail "decorated export name $name"
done <<<"$exports"

system_dlls=' kernel32.dll user32.dll msvcrt.dll advapi32.dll ntdll.dll '
while read -r imported; do
  [ -z "$imported" ] && continue
  [[ $system_dlls == *" ${imported,,} "* ]] || fail "imports $imported"
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")

hooks=$("$(dirname "$0")/test-hooks.sh" "$nm" "$dll") || fail "$hooks"

[ "$failures" -eq 0 ] && echo "check-dll: $dll: $format, $module, $# exports, system imports only, no test hook"
exit $((failures > 0))
