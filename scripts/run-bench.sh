#!/usr/bin/env bash
# Generates the benchmark notes files (1, 10 and 100 MB, seed 1; dense ones
# of 10 and 100 MB, as many notes per megabyte as real files hold; and two
# files of one 50 MB note each) under build/bench/, runs the benchmarks of the
# native build on them and writes bench/results.md and bench/results.png;
# bench/analysis.md, where the time and the memory go, is added to the
# results as it stands. VELNOR_BENCH_GIGABYTE=1 adds a dense 1 GB file
# (several minutes more, and some 10 GB of memory for its exported tree).
# `make bench` sets up and builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/native/bench
generator=build/native/generator/generate_notes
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
  nice -n 10 "$generator" --seed 1 --size $((megabytes * 1000000)) "$file"
  files+=("$file")
done
dense_sizes=(10 100)
if [ "${VELNOR_BENCH_GIGABYTE:-}" = 1 ]; then dense_sizes+=(1000); fi
for megabytes in "${dense_sizes[@]}"; do
  file=$out/dense-notes-${megabytes}MB.adr
  nice -n 10 "$generator" --dense --seed 1 --size $((megabytes * 1000000)) "$file"
  files+=("$file")
done
big_notes=()
for script in russian english; do
  file=$out/one-note-50MB-$script.adr
  nice -n 10 "$generator" --seed 1 --one-note $script --size 50000000 "$file"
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
# The copies of 1000 notes are also measured on the disk of the build
# folder, natively and under Wine, where velnor_copy_bench.exe copies the big
# folder of the 10 MB file (in code page 1251, as the native run) into the
# same folders.
disk_dir=$PWD/$out/copies-disk
copies=(--copies-in "disk=$disk_dir")
wine_bench=build/win64/bench/velnor_copy_bench.exe
if [ -f "$wine_bench" ]; then
  windows_path() { printf 'Z:%s' "${1//\//\\}"; }
  source scripts/wine-env.sh
  places=("disk=$(windows_path "$disk_dir")")
  [ ${#work_dir[@]} -gt 0 ] && places=("memory=$(windows_path "${work_dir[1]}")" "${places[@]}")
  mkdir -p "$disk_dir"
  wine_start_server
  "$wine" cmd /c exit >/dev/null 2>&1
  echo "velnor_copy_bench under Wine: copies of the big folder of $out/notes-10MB.adr"
  LC_ALL=ru_RU.UTF-8 nice -n 10 "$wine" "$wine_bench" "$(windows_path "$PWD/$out/notes-10MB.adr")" 5 "${places[@]}" \
    >"$out/wine-copies.txt"
  wineserver -k
  cat "$out/wine-copies.txt"
  copies+=(--wine-copies "$out/wine-copies.txt")
fi

# The results this run replaces, to compare with.
previous=()
if [ -f bench/results.md ]; then
  cp bench/results.md "$out/previous-results.md"
  previous=(--previous "$out/previous-results.md")
fi
# The Python exporter runs on Debian's python3, whatever else is on the PATH.
nice -n 10 "$bin/velnor_bench" "${work_dir[@]}" "${previous[@]}" --python /usr/bin/python3 \
  --exporter bench/export_notes.py "${big_notes[@]}" "${copies[@]}" \
  --results bench/results.md --plot-data "$out/results.dat" "${files[@]}"
cat bench/analysis.md >>bench/results.md
gnuplot -e "data='$out/results.dat'; output='bench/results.png'" bench/plot.gp
echo "wrote bench/results.md and bench/results.png"
