#!/usr/bin/env bash
# Generates the benchmark notes files (1, 10 and 100 MB, seed 1, and two
# files of one 50 MB note each) under build/bench/, runs the benchmarks of the
# native build on them and writes bench/results.md and bench/results.png.
# `make bench` sets up and builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/native/bench
out=build/bench
if [ ! -x "$bin/velnor_bench" ]; then
  echo "run-bench: $bin/velnor_bench is missing; run scripts/setup.sh bench and build the native preset" >&2
  exit 1
fi

# The machine is shared: everything long runs at a lower priority.
mkdir -p "$out"
files=()
for megabytes in 1 10 100; do
  file=$out/notes-${megabytes}MB.adr
  nice -n 10 "$bin/generate_notes" --seed 1 --size $((megabytes * 1000000)) "$file"
  files+=("$file")
done
big_notes=()
for script in russian english; do
  file=$out/one-note-50MB-$script.adr
  nice -n 10 "$bin/generate_notes" --seed 1 --one-note $script --size 50000000 "$file"
  big_notes+=(--big-note "$file")
done

# Downloads go to memory (tmpfs) where there is one: on a disk, replacing
# 1000 files costs the file system far more than it costs the plugin, and
# that would hide what the plugin does.
work_dir=()
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work_dir=(--work-dir "$(mktemp -d /dev/shm/velnor-bench-XXXXXX)")
  trap 'rm -rf "${work_dir[1]}"' EXIT
fi
# The results this run replaces, to compare with.
previous=()
if [ -f bench/results.md ]; then
  cp bench/results.md "$out/previous-results.md"
  previous=(--previous "$out/previous-results.md")
fi
# The Python exporter runs on Debian's python3, whatever else is on the PATH.
nice -n 10 "$bin/velnor_bench" "${work_dir[@]}" "${previous[@]}" --python /usr/bin/python3 \
  --exporter bench/export_notes.py "${big_notes[@]}" \
  --results bench/results.md --plot-data "$out/results.dat" "${files[@]}"
gnuplot -e "data='$out/results.dat'; output='bench/results.png'" bench/plot.gp
echo "wrote bench/results.md and bench/results.png"
