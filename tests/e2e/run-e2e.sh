#!/usr/bin/env bash
# End-to-end tests: the built 64-bit plugin, loaded by velnor_host under Wine
# the way the file manager loads it, in the ANSI code pages 1252, 1251 and
# 932. Every run's output goes into a transcript per code page that must
# equal tests/e2e/expected/transcript-CP.txt. Run it under one X display
# (xvfb-run) so that message boxes are real; velnor_host answers them.
# Set UPDATE_EXPECTED=1 to rewrite the expected transcripts instead.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
expected=$root/tests/e2e/expected
work=$root/build/e2e
wine=/usr/lib/wine/wine64
failures=0
export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$WINEPREFIX"

rm -rf "$work"
mkdir -p "$work/plugin" "$work/notes" "$work/locales"
cp build/win64/VELNOR_WFX.wfx64 build/win64/velnor_host.exe "$work/plugin/"

# Wine's Unix side reads arguments and file names in the locale's character
# set; these locales make that UTF-8 without touching the system.
for locale in en_US ru_RU ja_JP; do
  localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" 2>/dev/null ||
    { echo "e2e: cannot build the $locale.UTF-8 locale" >&2; exit 1; }
done
export LOCPATH=$work/locales TZ=UTC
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
  host ls -R '\'
  host --skip get -R '\' 'out\sample'
  sums out/sample
  unchanged tests/data/notes-cjk.adr
}

wineserver -p
"$wine" cmd /c exit >/dev/null 2>&1
for pair in en_US.UTF-8:1252 ru_RU.UTF-8:1251 ja_JP.UTF-8:932; do
  export LC_ALL=${pair%%:*}
  codepage=${pair##*:}
  transcript=$work/transcript-$codepage.txt
  rm -rf "$work/out" && mkdir -p "$work/out"
  echo "e2e: code page $codepage ($LC_ALL)"
  { example_session; edge_session; sample_session; } >"$transcript" 2>&1
  if [ "${UPDATE_EXPECTED:-0}" = 1 ]; then
    cp "$transcript" "$expected/transcript-$codepage.txt"
  elif ! diff -u "$expected/transcript-$codepage.txt" "$transcript" | head -n 60; then
    :
  fi
  cmp -s "$expected/transcript-$codepage.txt" "$transcript" || { echo "e2e: code page $codepage differs"; failures=$((failures + 1)); }
done
wineserver -k
exit $((failures > 0))
