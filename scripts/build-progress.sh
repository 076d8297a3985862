#!/usr/bin/env bash
# Builds TARGETs of a CMake preset and shows what it does as it goes: one
# line per source compiled and per library or program linked. The whole output goes to build/PRESET.log, shown when the
# build fails; warnings are shown at the end. JOBS jobs (default: all
# processors).
#   scripts/build-progress.sh PRESET TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: scripts/build-progress.sh PRESET TARGET..." >&2; exit 2; }
preset=$1
shift
log=build/$preset.log
mkdir -p build

# "[ 42%] Building CXX object host/CMakeFiles/velnor_host.dir/main.cpp.o"
# becomes "  compiling host/main.cpp" (an object of a source outside its
# target's folder, ".dir/__/PLUGIN_Main/x.cpp.o", is "PLUGIN_Main/x.cpp"),
# and a link "  linking velnor_host". CMake's percentages are left out:
# they count each target apart.
show_steps() {
  sed -u -n \
    -e 's|^\[ *[0-9]*%\] Building [A-Z]* object .*\.dir/\(__/\)\{1,\}\(.*\)\.o$|  compiling \2|p' \
    -e 's|^\[ *[0-9]*%\] Building [A-Z]* object \(.*/\)\{0,1\}CMakeFiles/[^/]*\.dir/\(.*\)\.o$|  compiling \1\2|p' \
    -e 's|^\[ *[0-9]*%\] Linking .* \([^ /]*/\)*\([^ /]*\)$|  linking \2|p'
}

started=$(date +%s)
cmake --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }
env -u MAKEFLAGS -u MAKELEVEL cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}" --target "$@" 2>&1 |
  tee -a "$log" | show_steps || { cat "$log"; exit 1; }
grep -A3 -i 'warning:' "$log" || true
echo "  built $* in $(($(date +%s) - started)) s"
