#!/usr/bin/env bash
# Builds the fuzz preset and runs the fuzz target on a working corpus under
# build/, seeded from fuzz/corpus and fuzz/regression. Every failing input it
# finds is minimised and saved in fuzz/regression/. Prints executions, rate
# and coverage; exits non-zero when it found a failing input.
# Settings (environment): FUZZ_SECONDS (600), FUZZ_JOBS (1, parallel
# processes), FUZZ_MAX_LEN (4096, bytes per input).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600} jobs=${FUZZ_JOBS:-1} max_len=${FUZZ_MAX_LEN:-4096}
fuzzer=build/fuzz/fuzz/velnor_fuzzer
corpus=build/fuzz-corpus artifacts=build/fuzz-artifacts/ log=build/fuzz-run.log

mkdir -p build "$corpus" "$artifacts" fuzz/regression
echo "building the fuzz preset"
{ cmake --preset fuzz && env -u MAKEFLAGS -u MAKELEVEL cmake --build --preset fuzz -j "$(nproc)"; } \
  >build/fuzz.log 2>&1 || { cat build/fuzz.log; exit 1; }
grep -A3 -i 'warning:' build/fuzz.log

cp -n fuzz/corpus/* fuzz/regression/* "$corpus"/ 2>/dev/null
before=$(mktemp)
ls "$artifacts" >"$before"

# The target's scratch files go to a folder of this run, removed afterwards
# even when a sanitizer ended a process before it could clean up.
work=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )/velnor-fuzz-run.XXXXXX")
trap 'rm -rf "$work" "$before"' EXIT
# Allocation stacks cost a tenth of the run; a saved input replays with them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
echo "fuzzing for $seconds s with $jobs process(es); log in $log"
VELNOR_FUZZ_WORK=$work nice -n 10 "$fuzzer" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
  -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -dict=fuzz/notes.dict \
  -artifact_prefix="$artifacts" "$corpus" >"$log" 2>&1

# Fork mode reports "#EXECUTIONS: cov: ... time: SECONDSs" as it goes.
summary=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
if [ -z "$summary" ]; then
  tail -20 "$log"
  echo "fuzz: no progress report in $log" >&2
  exit 1
fi
awk '{
  for (i = 1; i < NF; ++i) field[$i] = $(i + 1)
  executions = substr($1, 2) + 0; elapsed = field["time:"] + 0
  printf "fuzz: %d executions in %d s (%d per second)\n",
         executions, elapsed, (elapsed > 0 ? executions / elapsed : 0)
}' <<<"$summary"
# Coverage of the whole working corpus, measured in one pass over it.
VELNOR_FUZZ_WORK=$work "$fuzzer" -runs=0 -max_len="$max_len" "$corpus" 2>&1 |
  sed -nE 's/^#[0-9]+[[:space:]]+INITED cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/fuzz: coverage \1 edges, \2 features, corpus of \3 inputs/p'

found=0
for artifact in $(ls "$artifacts" | grep -vxF -f "$before"); do
  found=$((found + 1))
  saved=fuzz/regression/$artifact
  case $artifact in
    crash-* | leak-*)
      VELNOR_FUZZ_WORK=$work "$fuzzer" -minimize_crash=1 -max_total_time=60 -exact_artifact_path="$saved" \
        "$artifacts$artifact" >/dev/null 2>&1 ;;
  esac
  [ -s "$saved" ] || cp "$artifacts$artifact" "$saved"
  echo "fuzz: failing input saved as $saved"
done
[ "$found" -eq 0 ] || { echo "fuzz: $found failing input(s); replay one with $fuzzer FILE"; exit 1; }
