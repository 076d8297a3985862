#!/usr/bin/env bash
# End-to-end tests: the built 64-bit plugin, loaded by velnor_host under Wine
# the way the file manager loads it, in the ANSI code pages 1252, 1251 and
# 932, through its Unicode entry points (as Unicode hosts call it) and through
# its ANSI ones (--ansi). Every run's output goes into a transcript per code
# page and set that must equal tests/e2e/expected/transcript-CP-SET.txt. Run
# it under one X display (xvfb-run) so that message boxes are real;
# velnor_host answers them.
# Set UPDATE_EXPECTED=1 to rewrite the expected transcripts instead.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
expected=$root/tests/e2e/expected
work=$root/build/e2e
failures=0
source scripts/wine-env.sh
export TZ=UTC

rm -rf "$work"
mkdir -p "$work/plugin" "$work/notes"
cp build/win64/VELNOR_WFX.wfx64 build/win64/velnor_host.exe "$work/plugin/"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Points the plugin's settings file at a fresh copy of a fixture.
use_notes() {
  fixture=$1 name=$2
  notes=$work/notes/$name.adr
  cp "$fixture" "$notes"
  printf '[main]\r\nnotes=%s\r\n' "$(windows_path "$notes")" >"$work/plugin/VELNOR_WFX.ini"
}

# One velnor_host run: the command line and its output go to the transcript.
# Leading --options go before the plugin's path.
host() {
  echo "\$ velnor_host $*"
  local options=()
  [ "$set" = ansi ] && options+=(--ansi)
  while [[ ${1:-} == --* ]]; do options+=("$1"); shift; done
  (cd "$work" && "$wine" plugin/velnor_host.exe "${options[@]}" --check-notes "$(windows_path "$notes")" \
    'plugin\VELNOR_WFX.wfx64' "$@")
  local code=$?
  [ $code -eq 0 ] || echo "(exit $code)"
}

# Checksums of every file below a local folder, by relative path.
sums() {
  echo "\$ sha256sum of $1"
  (cd "$work/$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

unchanged() {
  cmp -s "$1" "$notes" && echo "notes file unchanged" || echo "NOTES FILE CHANGED: $notes"
}

example_session() {
  use_notes examples/example.adr example
  host root
  host ls -R '\'
  host ls '\Work'
  host ls '\Nowhere'
  host get '\Work\Shopping' 'out\Shopping.txt'
  cmp "$work/out/Shopping.txt" "$expected/Shopping.txt" && echo "Shopping.txt as expected"
  echo old >"$work/out/Shopping.txt"
  host --skip get '\Work\Shopping' 'out\Shopping.txt'
  echo n | host get '\Work\Shopping' 'out\Shopping.txt'
  cat "$work/out/Shopping.txt"
  echo y | host get '\Work\Shopping' 'out\Shopping.txt'
  cmp "$work/out/Shopping.txt" "$expected/Shopping.txt" && echo "Shopping.txt overwritten as expected"
  host get '\Work\Nothing' 'out\Nothing.txt'
  host get -R '\' 'out\example'
  sums out/example
  host get '\メモ\会議の予定' 'out\cjk.txt'
  od -An -tx1 "$work/out/cjk.txt" 2>/dev/null || echo "(no out\cjk.txt)"
  host props '\Work\Shopping'
  host open '\Work\Shopping'
  host props '\Work\Ideas'
  unchanged examples/example.adr
}

edge_session() {
  use_notes tests/e2e/fixtures/edge.adr edge
  host ls -R '\'
  host --skip get -R '\' 'out\edge'
  sums out/edge
  host props '\Times: 9/10\Twin'
  host props '\Plans'
  host ls '\Ы\ソ'
  host get '\Ы\ソ\In ソ' 'out\so.txt'
  od -An -tx1 "$work/out/so.txt" 2>/dev/null || echo "(no out\so.txt)"
  unchanged tests/e2e/fixtures/edge.adr
}

sample_session() {
  use_notes tests/data/notes-cjk.adr sample
  host ls -R '\' | tee "$work/sample-listing-$set-$codepage.txt"
  host --skip get -R '\' 'out\sample'
  sums out/sample
  unchanged tests/data/notes-cjk.adr
}

wineserver -p
"$wine" cmd /c exit >/dev/null 2>&1
for pair in en_US.UTF-8:1252 ru_RU.UTF-8:1251 ja_JP.UTF-8:932; do
  export LC_ALL=${pair%%:*}
  codepage=${pair##*:}
  for set in unicode ansi; do
    transcript=$work/transcript-$codepage-$set.txt
    rm -rf "$work/out" && mkdir -p "$work/out"
    echo "e2e: code page $codepage ($LC_ALL), $set entry points"
    { example_session; edge_session; sample_session; } >"$transcript" 2>&1
    if [ "${UPDATE_EXPECTED:-0}" = 1 ]; then
      cp "$transcript" "$expected/transcript-$codepage-$set.txt"
    elif ! cmp -s "$expected/transcript-$codepage-$set.txt" "$transcript"; then
      diff -u "$expected/transcript-$codepage-$set.txt" "$transcript" | head -n 60
      echo "e2e: code page $codepage, $set entry points: the transcript differs"
      failures=$((failures + 1))
    fi
  done
done
wineserver -k

# Names reach the Unicode entry points without passing through the ANSI code
# page: the sample lists alike in all three.
for codepage in 1251 932; do
  cmp -s "$work/sample-listing-unicode-1252.txt" "$work/sample-listing-unicode-$codepage.txt" ||
    { echo "e2e: the Unicode listing of the sample differs in code page $codepage"; failures=$((failures + 1)); }
done
exit $((failures > 0))
