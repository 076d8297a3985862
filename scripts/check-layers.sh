#!/usr/bin/env bash
# Checks that the plugin's layers depend downwards only: platform/, then
# tag_types/ and PLUGIN_Types/ (side by side, neither using the other), then
# PLUGIN_Main/, then VELNOR_WFX/.
#   - Includes: a file of a layer includes files of its own layer or of
#     layers below it, and nothing of the programs built on the plugin
#     (host/, bench/, fuzz/, tests/, generator/). A program includes the
#     plugin's layers, generator/ and its own folder, never another program.
#   - Calls, in every build tree given: no object file of a layer uses a
#     symbol that only the objects of a higher layer define (a call that
#     runs back up, which no include shows when the lower layer declares
#     the function itself).
# Usage: check-layers.sh [BUILD-DIR...]   (nm is chosen per tree: mingw
# objects are read with the mingw nm)
set -uo pipefail
cd "$(dirname "$0")/.."
failures=0
fail() { echo "check-layers: $*" >&2; failures=$((failures + 1)); }

layers=(platform tag_types PLUGIN_Types PLUGIN_Main VELNOR_WFX)
programs=(host bench fuzz tests generator)
declare -A rank=([platform]=0 [tag_types]=1 [PLUGIN_Types]=1 [PLUGIN_Main]=2 [VELNOR_WFX]=3)
is_layer() { [ -n "${rank[$1]+set}" ]; }
is_program() { [[ " ${programs[*]} " == *" $1 "* ]]; }

# May a file of folder $1 include a file of folder $2?
may_include() {
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  if is_layer "$from"; then
    is_layer "$to" && [ "${rank[$to]}" -lt "${rank[$from]}" ]
    return
  fi
  [ "$from" = generator ] && return 1
  is_layer "$to" || [ "$to" = generator ]
}

# --- Includes ---
included=0
for folder in "${layers[@]}" "${programs[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    target=${text#*\"}
    target=${target%%\"*}
    to=${target%%/*}
    [ "$to" = "$target" ] && continue  # no folder: a system or generated header
    is_layer "$to" || is_program "$to" || continue
    included=$((included + 1))
    may_include "$folder" "$to" || fail "$file:$line includes $target: $folder/ may not include $to/"
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" |
           grep -v -e '^fuzz/corpus/' -e '^fuzz/regression/')
done

# --- Calls ---
# Each source of a layer, by the name of its object file.
declare -A layer_of_object
for folder in "${layers[@]}"; do
  for source in "$folder"/*.cpp; do
    [ -e "$source" ] || continue
    name=$(basename "$source")
    [ -n "${layer_of_object[$name]+set}" ] && { fail "$source and another layer's source share the name $name"; continue; }
    layer_of_object[$name]=$folder
  done
done

check_calls() {
  local tree=$1 nm=nm
  [ -d "$tree" ] || { fail "$tree: no build tree"; return; }
  grep -qs x86_64-w64-mingw32 "$tree/CMakeCache.txt" && nm=x86_64-w64-mingw32-nm
  grep -qs i686-w64-mingw32 "$tree/CMakeCache.txt" && nm=i686-w64-mingw32-nm
  # The objects of the plugin's own targets whose sources exist (a stale
  # object of a removed source is not looked at), with their layers: the
  # shipped ones and the test build's copy with its test platform layer.
  local objects=() object name layer
  declare -A object_rank object_layer
  while read -r object; do
    name=$(basename "$object"); name=${name%.o}; name=${name%.obj}
    layer=${layer_of_object[$name]:-}
    [ -n "$layer" ] || continue
    objects+=("$object")
    object_rank[$object]=${rank[$layer]}
    object_layer[$object]="$name $layer"
  done < <(find "$tree" \( -path '*/velnor_core.dir/*' -o -path '*/velnor_plugin.dir/*' -o -path '*/VELNOR_WFX.dir/*' \
                           -o -path '*/velnor_test_core.dir/*' -o -path '*/velnor_test_plugin.dir/*' \) \
             \( -name '*.cpp.o' -o -name '*.cpp.obj' \))
  [ ${#objects[@]} -gt 0 ] || { fail "$tree: no object of the plugin's layers"; return; }
  # One line for each object ("O"), and for each symbol it defines ("D")
  # or uses ("U").
  local table
  table=$(
    for object in "${objects[@]}"; do echo "O $object ${object_rank[$object]} ${object_layer[$object]}"; done
    "$nm" -A -g --defined-only "${objects[@]}" | awk '{split($1, f, ":"); print "D", f[1], $NF}'
    "$nm" -A -u "${objects[@]}" | awk '{split($1, f, ":"); print "U", f[1], $NF}')
  # A use is upward when the lowest layer that defines the symbol is higher
  # than the user's; symbols no layer defines are the system's or the runtime's.
  local verdict
  verdict=$(awk '
    $1 == "O" { r[$2] = $3; name[$2] = $4; layer[$2] = $5; objects++; next }
    $1 == "D" { if (!($3 in home) || r[$2] < home[$3]) home[$3] = r[$2]; next }
    { used[NR] = $2 " " $3 }
    END {
      for (i in used) {
        split(used[i], u, " ")
        if (!(u[2] in home)) continue
        uses++
        if (home[u[2]] > r[u[1]]) print "UP", name[u[1]], layer[u[1]], u[2]
      }
      print "COUNT", objects, uses + 0
    }' <<<"$table")
  while read -r kind a b c; do
    case $kind in
      UP) fail "$tree: $a ($b/) uses $c, defined only above it" ;;
      COUNT) echo "check-layers: $tree: $a objects, $b uses of the plugin's own symbols" ;;
    esac
  done <<<"$verdict"
}

for tree in "$@"; do check_calls "$tree"; done

[ "$failures" -eq 0 ] && echo "check-layers: $included includes between the project's folders, all downwards"
exit $((failures > 0))
