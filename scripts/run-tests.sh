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
#
# Stages that share nothing run at the same time, in lanes: each stage's
# output is kept in build/test-stages/ and shown whole, in the order below,
# with the seconds it took. TEST_JOBS (default: the processors) is how many
# native unit tests run at once; WINE_SHARDS (default 4) how many programs
# share each code page's unit tests under Wine.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${TEST_JOBS:-$(nproc)}
wine_shards=${WINE_SHARDS:-4}
stages=$root/build/test-stages
rm -rf "$stages" && mkdir -p "$stages"

# --- Stages ---
#
# A stage is a numbered entry of `stage_names`; `stage N COMMAND...` runs it,
# its output into $stages/N.log, its exit code into N.code, its seconds into
# N.seconds (written last: the stage is done).
stage_names=()
declare_stage() { stage_names+=("$1"); }
stage() {
  local number=$1 started=$SECONDS
  shift
  "$@" >"$stages/$number.log" 2>&1
  echo $? >"$stages/$number.code"
  echo $((SECONDS - started)) >"$stages/$number.seconds"
}

declare_stage "native unit tests"                                     # 0
declare_stage "calls from several threads under ThreadSanitizer"      # 1
declare_stage "fuzz inputs replayed (fuzz/regression, fuzz/corpus)"   # 2
declare_stage "starting Wine (the first start creates the prefix)"    # 3
declare_stage "Wine starts (tests/wine/check-wine-start.sh)"          # 4
declare_stage "unit tests under Wine, LC_ALL=en_US.UTF-8"             # 5
declare_stage "unit tests under Wine, LC_ALL=ru_RU.UTF-8"             # 6
declare_stage "unit tests under Wine, LC_ALL=ja_JP.UTF-8"             # 7
declare_stage "end-to-end tests under Wine and Xvfb"                  # 8
declare_stage "static checks of the plugin DLLs"                      # 9
declare_stage "layers: includes and calls point down"                 # 10
declare_stage "front matter of copied notes read back with PyYAML"    # 11
declare_stage "static check of the Linux plugin library"              # 12
declare_stage "make install and make uninstall into a temporary home" # 13

# Every native test program through ctest, each test of the unit-test
# programs in a process of its own (tests/CMakeLists.txt); only the lines of
# tests that did not pass are shown, and the summary.
native_unit_tests() {
  ctest --test-dir build/native --output-on-failure -j "$jobs" | grep -vE '^ *(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +)'
  return "${PIPESTATUS[0]}"
}

# The calls from several threads, with the plugin's code built under
# ThreadSanitizer: the first race it sees ends the program and fails the run.
thread_tests() {
  TSAN_OPTIONS="halt_on_error=1 exitcode=66" build/native/tests/velnor_thread_tests --gtest_brief=1
}

# Every input that ever made the fuzz target fail, and the seed inputs, through
# the same target built with g++ and its sanitizers.
fuzz_replay() {
  build/native/fuzz/velnor_fuzz_replay fuzz/regression fuzz/corpus tests/data/notes-cjk.adr
}

# --- The unit tests under Wine, in three code pages ---
#
# One Wine prefix and one persistent wineserver for all of them. The ANSI
# code page follows the locale: 1252, 1251, 932. In code page 1252 every
# test runs; in the others, those whose outcome can depend on the code page:
# all but those that tests/code-page-free.txt names. Each code page's tests
# are shared out among $wine_shards programs, which run at once; a start
# that Wine failed is tried again, and said so (wine_run).
unit_wine=build/win64/tests/velnor_tests.exe
code_page_free=$(grep -vE '^[[:space:]]*(#|$)' tests/code-page-free.txt | tr -d '[:blank:]' | paste -sd: -)
# A test of the list that chooses a code page fails (tests/test_files.cpp),
# natively and under Wine.
export VELNOR_CODE_PAGE_FREE=$code_page_free

# The tests a filter selects, one Suite.Name a line.
wine_test_list() {
  wine_run "$stages/list-$1.txt" "$unit_wine" --gtest_list_tests "--gtest_filter=$2" || return 1
  tr -d '\r' <"$stages/list-$1.txt" | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}

# Lists every test, and fails when a pattern of tests/code-page-free.txt
# names none: a test renamed or removed must not leave its line behind.
check_code_page_free() {
  local pattern name stale=0 matched
  wine_test_list all '*' >"$stages/tests-all.part" || { echo "cannot list the unit tests under Wine"; return 1; }
  mv "$stages/tests-all.part" "$stages/tests-all.txt"
  for pattern in ${code_page_free//:/ }; do
    matched=0
    while read -r name; do
      # shellcheck disable=SC2053  # a pattern, as GoogleTest matches it
      [[ $name == $pattern ]] && { matched=1; break; }
    done <"$stages/tests-all.txt"
    [ $matched = 1 ] || { echo "tests/code-page-free.txt: $pattern names no test"; stale=1; }
  done
  return $stale
}

# Seconds each unit test took under Wine in the last run (the most of its
# code pages), kept across runs to share the tests out by.
wine_seconds=$root/build/wine-unit-test-seconds.txt

# shard_filters LIST: the tests of the file LIST as up to $wine_shards
# filters, one a line: the longest tests first, each to the filter with the
# fewest seconds so far (a test not timed yet counts as 1 s).
shard_filters() {
  awk -v seconds_file="$wine_seconds" '
    BEGIN { while ((getline line < seconds_file) > 0) { split(line, field, " "); seconds[field[1]] = field[2] } }
    { print (($1 in seconds) ? seconds[$1] : 1), $1 }' "$1" | sort -k1,1gr -k2,2 |
    awk -v shards="$wine_shards" '
      { best = 0; for (i = 1; i < shards; i++) if (load[i] < load[best]) best = i
        load[best] += $1; filter[best] = filter[best] (filter[best] == "" ? "" : ":") $2 }
      END { for (i = 0; i < shards; i++) if (filter[i] != "") print filter[i] }'
}

# Keeps the seconds of every test the runs' reports hold.
record_wine_seconds() {
  cat "$stages"/wine-*.xml 2>/dev/null | awk '/<testcase / {
      name = $0; sub(/.* name="/, "", name); sub(/".*/, "", name)
      suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
      time = $0; sub(/.* time="/, "", time); sub(/".*/, "", time)
      test = suite "." name
      if (!(test in most) || time + 0 > most[test]) most[test] = time + 0 }
    END { for (test in most) print test, most[test] }' | sort >"$wine_seconds.part"
  if [ -s "$wine_seconds.part" ]; then mv "$wine_seconds.part" "$wine_seconds"; else rm -f "$wine_seconds.part"; fi
}

# wine_unit_tests LOCALE FILTER: the tests of FILTER in that locale, shared
# out among programs that run at once.
wine_unit_tests() {
  local locale=$1 filter=$2 shard code=0 pids=() filters=()
  wine_test_list "$locale" "$filter" >"$stages/tests-$locale.txt" || { echo "cannot list the unit tests under Wine"; return 1; }
  mapfile -t filters < <(shard_filters "$stages/tests-$locale.txt")
  echo "runs $(wc -l <"$stages/tests-$locale.txt") of the $(wc -l <"$stages/tests-all.txt") tests (build/test-stages/tests-$locale.txt), in ${#filters[@]} programs"
  for shard in "${!filters[@]}"; do
    LC_ALL=$locale wine_run "$stages/wine-$locale-$shard.txt" "$unit_wine" --gtest_brief=1 \
      "--gtest_filter=${filters[$shard]}" "--gtest_output=xml:Z:$stages/wine-$locale-$shard.xml" &
    pids+=($!)
  done
  for shard in "${!pids[@]}"; do
    wait "${pids[$shard]}" || code=1
    # Tests for the other code pages skip themselves; their notices are dropped.
    sed -E '/: Skipped\r?$/d; /^runs (in|where) /d' "$stages/wine-$locale-$shard.txt"
  done
  return $code
}

# In code page 1252 every test runs, once the list of those that run there
# only holds what it should.
all_wine_unit_tests() {
  check_code_page_free || return 1
  wine_unit_tests en_US.UTF-8 '*'
}

start_wine() {
  wine_start_server
  "$wine" cmd /c exit >/dev/null 2>&1
  return 0
}

wine_lane() {
  stage 3 start_wine
  # How the scripts start Windows programs: retries of a start that Wine
  # failed, and a server that stays up. It stops and starts this prefix's
  # server, so it runs before the unit tests, and leaves a server running.
  stage 4 tests/wine/check-wine-start.sh
  wine_start_server
  stage 5 all_wine_unit_tests &
  # The list of all tests, which the other code pages count theirs against.
  while [ ! -e "$stages/tests-all.txt" ] && [ ! -e "$stages/5.seconds" ]; do sleep 1; done
  stage 6 wine_unit_tests ru_RU.UTF-8 "*-$code_page_free" &
  stage 7 wine_unit_tests ja_JP.UTF-8 "*-$code_page_free" &
  wait
  record_wine_seconds
  wineserver -k 2>/dev/null
}

stage_ok() { [ "$(cat "$stages/$1.code" 2>/dev/null)" = 0 ]; }

# Boxes are real only under a display: the end-to-end tests run under a
# virtual one of their own, with Wine prefixes and servers of their own.
e2e_tests() {
  xvfb-run -a tests/e2e/run-e2e.sh
}

# The exported names come from the one list of them; the Windows libraries
# leave out those marked "linux", the Linux one those marked "windows".
mapfile -t windows_exports < <(awk '/^[A-Za-z]/ && $2 != "linux" {print $1}' VELNOR_WFX/exports.list)
mapfile -t linux_exports < <(awk '/^[A-Za-z]/ && $2 != "windows" {print $1}' VELNOR_WFX/exports.list)
dll_checks() {
  local code=0
  scripts/check-dll.sh build/win32/VELNOR_WFX.wfx pei-i386 VELNOR_WFX.wfx "${windows_exports[@]}" || { echo "FAILED: win32 DLL check"; code=1; }
  scripts/check-dll.sh build/win64/VELNOR_WFX.wfx64 pei-x86-64 VELNOR_WFX.wfx64 "${windows_exports[@]}" || { echo "FAILED: win64 DLL check"; code=1; }
  return $code
}

# The checks that read what the build left, and the copies with header=yaml
# read back by a real YAML parser (Debian's python3-yaml).
static_lane() {
  stage 9 dll_checks
  # Includes and calls between the plugin's layers point down, in every build.
  stage 10 scripts/check-layers.sh build/native build/win32 build/win64
  stage 11 /usr/bin/python3 tests/yaml/check_front_matter.py build/native
  stage 12 scripts/check-so.sh build/native/VELNOR_WFX.wfx "${linux_exports[@]}"
}

# --- The run ---

# The Wine environment (and the locales it builds) once, before the lanes.
source scripts/wine-env.sh
started=$SECONDS
echo "running the test stages, up to $jobs native unit tests and $wine_shards Wine programs per code page at once (load average: $(cut -d' ' -f1-3 /proc/loadavg))"

# Each lane in a process group of its own (job control), so that an
# interrupted run ends every lane with all it started.
set -m
lanes=()
lane() { "$@" </dev/null & lanes+=($!); }
trap 'for lane in "${lanes[@]}"; do kill -- -"$lane" 2>/dev/null; done; echo "interrupted"; exit 130' INT TERM
lane stage 0 native_unit_tests
lane eval 'stage 1 thread_tests; stage 2 fuzz_replay'
lane wine_lane
lane stage 8 e2e_tests
lane static_lane
# make install rebuilds velnor_host in build/native, which the end-to-end
# tests, the layer check and the front matter check use: it waits for them.
install_lane() {
  while [ ! -e "$stages/8.seconds" ] || [ ! -e "$stages/12.seconds" ]; do sleep 1; done
  stage 13 tests/install/run-install-test.sh
}
lane install_lane

# Each stage's output, whole and in order, as soon as it and those before it
# are done.
failures=()
for number in "${!stage_names[@]}"; do
  while [ ! -e "$stages/$number.seconds" ]; do sleep 1; done
  echo
  echo "== ${stage_names[$number]}"
  cat "$stages/$number.log"
  echo "-- ${stage_names[$number]}: $(cat "$stages/$number.seconds") s"
  stage_ok "$number" || failures+=("${stage_names[$number]}")
done
wait

echo
echo "seconds per stage (stages in lanes run at the same time):"
for number in "${!stage_names[@]}"; do
  printf '%6d  %s\n' "$(cat "$stages/$number.seconds")" "${stage_names[$number]}"
done
printf '%6d  all stages, from the first start to the last end (load average now: %s)\n' \
  $((SECONDS - started)) "$(cut -d' ' -f1-3 /proc/loadavg)"
echo
if [ ${#failures[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failures[@]}"
  exit 1
fi
echo "all tests passed"
