#!/usr/bin/env bash
# Runs every test of a built tree: the native unit tests (with the tests of
# the Linux plugin library), the tests of calls from several threads under
# ThreadSanitizer, the saved fuzz inputs, the same unit tests as a
# Windows program under Wine in three ANSI code pages, the end-to-end tests of
# the built plugins through velnor_host (under Wine and natively), the static
# checks of both plugin DLLs, the check of the layers' includes and calls,
# copies with front matter read back by a YAML
# parser, make install and make uninstall into a temporary home, and the
# static check of the Linux library. Exits non-zero when
# anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
failures=()

step() { echo; echo "== $*"; }
record() { [ "$1" -eq 0 ] || failures+=("$2"); }

step "native unit tests"
ctest --test-dir build/native --output-on-failure
record $? "native unit tests"

# The calls from several threads, with the plugin's code built under
# ThreadSanitizer: the first race it sees ends the program and fails the run.
step "calls from several threads under ThreadSanitizer"
TSAN_OPTIONS="halt_on_error=1 exitcode=66" build/native/tests/velnor_thread_tests --gtest_brief=1
record $? "thread tests under ThreadSanitizer"

# Every input that ever made the fuzz target fail, and the seed inputs, through
# the same target built with g++ and its sanitizers.
step "fuzz inputs replayed (fuzz/regression, fuzz/corpus)"
build/native/fuzz/velnor_fuzz_replay fuzz/regression fuzz/corpus tests/data/notes-cjk.adr
record $? "fuzz input replay"

# One Wine prefix for the whole run, and a wineserver kept alive so that each
# program starts in well under a second.
source scripts/wine-env.sh
step "starting Wine (the first start creates the prefix)"
wineserver -p
"$wine" cmd /c exit >/dev/null 2>&1

# The ANSI code page under Wine follows the locale: 1252, 1251, 932.
for locale in en_US.UTF-8 ru_RU.UTF-8 ja_JP.UTF-8; do
  step "unit tests under Wine, LC_ALL=$locale"
  # Tests for the other code pages skip themselves; their notices are dropped.
  LC_ALL=$locale "$wine" build/win64/tests/velnor_tests.exe --gtest_brief=1 |
    sed -E '/: Skipped\r?$/d; /^runs (in|where) /d'
  record $? "Wine unit tests ($locale)"
done
# Boxes are real only under a display; the end-to-end run gets its own
# virtual one, and Wine's desktop of the runs above must be gone first.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null

step "end-to-end tests under Wine and Xvfb"
xvfb-run -a tests/e2e/run-e2e.sh
record $? "end-to-end tests"

# The exported names come from the one list of them; the Windows libraries
# leave out those marked "linux", the Linux one those marked "windows".
step "static checks of the plugin DLLs"
mapfile -t windows_exports < <(awk '/^[A-Za-z]/ && $2 != "linux" {print $1}' VELNOR_WFX/exports.list)
mapfile -t linux_exports < <(awk '/^[A-Za-z]/ && $2 != "windows" {print $1}' VELNOR_WFX/exports.list)
scripts/check-dll.sh build/win32/VELNOR_WFX.wfx pei-i386 VELNOR_WFX.wfx "${windows_exports[@]}"
record $? "win32 DLL check"
scripts/check-dll.sh build/win64/VELNOR_WFX.wfx64 pei-x86-64 VELNOR_WFX.wfx64 "${windows_exports[@]}"
record $? "win64 DLL check"

# Includes and calls between the plugin's layers point down, in every build.
step "layers: includes and calls point down"
scripts/check-layers.sh build/native build/win32 build/win64
record $? "layer check"

# Copies with header=yaml read back by a real YAML parser (Debian's python3-yaml).
step "front matter of copied notes read back with PyYAML"
/usr/bin/python3 tests/yaml/check_front_matter.py build/native
record $? "front matter check"

step "make install and make uninstall into a temporary home"
tests/install/run-install-test.sh
record $? "install test"

step "static check of the Linux plugin library"
scripts/check-so.sh build/native/VELNOR_WFX.wfx "${linux_exports[@]}"
record $? "Linux library check"

echo
if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failures[@]}"
  exit 1
fi
echo "all tests passed"
