#!/usr/bin/env bash
# End-to-end tests: the built 64-bit plugin, loaded by velnor_host under Wine
# the way the file manager loads it, in the ANSI code pages 1252, 1251 and
# 932, through its Unicode entry points (as Unicode hosts call it) and through
# its ANSI ones (--ansi). Every run's output goes into a transcript per code
# page and set that must equal the expected one: tests/e2e/expected holds a
# whole transcript for each behaviour (transcript-CP-SET.txt), and for a run
# that differs from another only in what its code page changes, just those
# differences (transcript-CP-SET.diff, see `differs_from` below). The same
# runs, natively, drive the Linux library with the Linux velnor_host: their
# shared parts (what every system answers alike) must equal those of the run
# in code page 1252 through the Unicode set, the rest
# tests/e2e/expected/transcript-native.txt, through both sets. A last
# session, in code page 1252 through both sets, meets the settings as a
# Windows user does (transcript-settings-1252.txt). Run it under one X display
# (xvfb-run) so that message boxes are real; velnor_host answers them.
# Set UPDATE_EXPECTED=1 to rewrite the expected transcripts and differences
# instead.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
expected=$root/tests/e2e/expected
top=$root/build/e2e
failures=0
source scripts/wine-env.sh
export TZ=UTC

rm -rf "$top"
mkdir -p "$top/expected"
native_host=$top/velnor_host
cp build/native/velnor_host "$native_host"

# The runs of one code page (or the native ones) go on at the same time as
# the others', each in a folder of its own ($work, below) with its own copy of the
# plugins, and each code page under Wine with a Wine prefix and server of
# its own (its own temporary folder, its own boxes).
# The run folders stand at a path of one length wherever the checkout is:
# the ANSI entry points take local paths of up to 259 characters, so which
# notes fail there, and the lengths their failures name, depend on it.
runs=$(mktemp -d /tmp/velnor-e2e.XXXXXXXX)
trap 'rm -rf "$runs"' EXIT
run_folder() {
  work=$runs/$1
  mkdir -p "$work/plugin" "$work/native-plugin" "$work/notes"
  cp build/win64/VELNOR_WFX.wfx64 build/win64/velnor_host.exe "$work/plugin/"
  cp build/native/VELNOR_WFX.wfx "$work/native-plugin/"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Sessions run under Wine (runner=wine: the 64-bit DLL and velnor_host.exe)
# or natively (runner=native: the Linux library and the Linux velnor_host).
runner=wine

# A path as velnor_host's check opens it: under Wine in the long form when
# the plain one is too long for Windows.
check_path() {
  local path
  if [ "$runner" = native ]; then printf '%s' "$1"; return; fi
  path=$(windows_path "$1")
  if [ ${#path} -ge 260 ]; then printf '\\\\?\\%s' "$path"; else printf '%s' "$path"; fi
}

# Points the plugin's settings file at a fresh copy of a fixture.
use_notes() {
  fixture=$1 name=$2
  notes=$work/notes/$name.adr
  cp "$fixture" "$notes"
  if [ "$runner" = native ]; then
    printf '[main]\nnotes=%s\n' "$notes" >"$work/native-plugin/VELNOR_WFX.ini"
  else
    printf '[main]\r\nnotes=%s\r\n' "$(windows_path "$notes")" >"$work/plugin/VELNOR_WFX.ini"
  fi
}

# One velnor_host run: the command line and its output go to the transcript.
# Leading --options go before the plugin's path. The plugin and velnor_host
# stand in $work/$plugin_folder; $host_env, when set, is a NAME=VALUE for the
# plugin's environment; $notes, when set, is checked to be released; the
# answer to a "file exists" question is $host_answer (none: no input). Under
# Wine, a start that Wine failed is tried again (wine_run, in
# scripts/wine-env.sh), and said so on the script's own output, not in the
# transcript.
host() {
  echo "\$ velnor_host $*"
  local options=() folder=${plugin_folder:-plugin} input=/dev/null code
  [ "$set" = ansi ] && options+=(--ansi)
  [ -n "${host_env:-}" ] && options+=(--env "$host_env")
  [ -n "$notes" ] && options+=(--check-notes "$(check_path "$notes")")
  while [[ ${1:-} == --* ]]; do options+=("$1"); shift; done
  if [ -n "${host_answer:-}" ]; then
    input=$work/answer.txt
    echo "$host_answer" >"$input"
  fi
  if [ "$runner" = native ]; then
    (cd "$work" && "$native_host" "${options[@]}" "native-plugin/VELNOR_WFX.wfx" "$@" <"$input") 2>&1 |
      without_work_path
    code=${PIPESTATUS[0]}
  else
    (cd "$work" && wine_input=$input wine_run "$work/host-output.txt" \
      "$folder/velnor_host.exe" "${options[@]}" "$folder\\VELNOR_WFX.wfx64" "$@")
    code=$?
    without_work_path <"$work/host-output.txt"
  fi
  [ $code -eq 0 ] || echo "(exit $code)"
}

# The run's folder, where the plugin names it (the path it tried for the
# notes file), as WORK: transcripts do not depend on where the tree is.
without_work_path() {
  work_path=$work windows_work_path=$(windows_path "$work") awk '
    function replace(line, from,   at) {
      while ((at = index(line, from)) > 0) line = substr(line, 1, at - 1) "WORK" substr(line, at + length(from))
      return line
    }
    { print replace(replace($0, ENVIRON["windows_work_path"]), ENVIRON["work_path"]) }'
}

# Checksums of every file below a local folder, by relative path.
sums() {
  echo "\$ sha256sum of $1"
  (cd "$work/$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

unchanged() {
  cmp -s "$1" "$notes" && echo "notes file unchanged" || echo "NOTES FILE CHANGED: $notes"
}

# The parts of a run whose output is the same on every system and, through
# the Unicode entry points, in every code page: listings of the example, the
# "file exists" protocol, message boxes, content fields.
example_shared() {
  use_notes examples/example.adr example
  host root
  host view
  host ls -R '\'
  host ls '\Work'
  host ls '\Work\'
  host ls '\Nowhere'
  host get '\Work\Shopping.txt' 'out/Shopping.txt'
  cmp "$work/out/Shopping.txt" "$expected/Shopping.txt" && echo "Shopping.txt as expected"
  echo old >"$work/out/Shopping.txt"
  host --skip get '\Work\Shopping.txt' 'out/Shopping.txt'
  host_answer=n host get '\Work\Shopping.txt' 'out/Shopping.txt'
  cat "$work/out/Shopping.txt"
  host_answer=y host get '\Work\Shopping.txt' 'out/Shopping.txt'
  cmp "$work/out/Shopping.txt" "$expected/Shopping.txt" && echo "Shopping.txt overwritten as expected"
  host get '\Work\Nothing.txt' 'out/Nothing.txt'
  host props '\Work\Shopping.txt'
  host open '\Work'
  host props '\Work\Ideas'
  host fields -R '\'
  host fields '\'
  host fields '\Nowhere'
}

# The parts that depend on the system: the bytes of copied notes (their
# code page), the names the file system allows, the temporary folder.
example_local() {
  host get -R '\' 'out/example'
  sums out/example
  host get '\メモ\会議の予定.txt' 'out/cjk.txt'
  od -An -tx1 "$work/out/cjk.txt" 2>/dev/null || echo "(no out/cjk.txt)"
  host open '\Work\Shopping.txt'
  unchanged examples/example.adr
}

edge_shared() {
  use_notes tests/e2e/fixtures/edge.adr edge
  host props '\Times_ 9_10\Twin (2).txt'
  host props '\Plans.txt'
  host ls '\Ы\ソ'
}

edge_local() {
  host ls -R '\'
  host --skip get -R '\' 'out/edge'
  sums out/edge
  host get '\Ы\ソ\In ソ.txt' 'out/so.txt'
  od -An -tx1 "$work/out/so.txt" 2>/dev/null || echo "(no out/so.txt)"
  host fields -R '\'
  unchanged tests/e2e/fixtures/edge.adr
}

sample_session() {
  use_notes tests/data/notes-cjk.adr sample
  host ls -R '\' | tee "$top/sample-listing-$set-$codepage.txt"
  host --skip get -R '\' 'out/sample'
  sums out/sample
  host fields -R '\'
  unchanged tests/data/notes-cjk.adr
}

# One run over every fixture. The output of the shared parts goes to the file
# $1 as well; all output goes to standard output, but for a native run the
# shared parts, which must equal those of the run under Wine instead.
sessions() {
  local shared=$1 part
  : >"$shared"
  for part in example_shared example_local edge_shared edge_local sample_session; do
    "$part" >"$work/part.txt" 2>&1
    case $part in
      *_shared)
        cat "$work/part.txt" >>"$shared"
        [ "$runner" = native ] || cat "$work/part.txt"
        ;;
      *) cat "$work/part.txt" ;;
    esac
  done
}

# Settings written as users write them. A notes file in folders named in
# Cyrillic and Japanese, by a path of over 300 characters, named by a UTF-8
# settings file with and without a byte-order mark.
long_path_settings() {
  local folder=$work/settings/notes
  local name
  for name in 'Заметки Ивана Петровича о работе, доме и отпуске' 'メモとノートのフォルダーにはとても長い名前があります' \
    'Очень длинное имя папки для проверки длинных путей' '会議の予定と買い物のリストと旅行の計画のメモ' \
    'Последняя папка перед файлом заметок браузера Опера' 'Ещё одна папка: путь длиннее трёхсот знаков' \
    '長いパスでもメモのファイルは開けます'; do
    folder=$folder/$name
  done
  mkdir -p "$folder"
  notes=$folder/example.adr
  cp examples/example.adr "$notes"
  local path
  path=$(windows_path "$notes")
  [ ${#path} -gt 300 ] && echo "# the notes path is longer than 300 characters" || echo "# SHORT NOTES PATH: ${#path}"
  local mark
  for mark in with without; do
    local bom=
    [ $mark = with ] && bom=$'\xEF\xBB\xBF'
    printf '%s[main]\r\nnotes=%s\r\n' "$bom" "$path" >"$work/plugin/VELNOR_WFX.ini"
    for set in unicode ansi; do
      echo "# UTF-8 settings file $mark a byte-order mark, $set entry points"
      host ls '\'
      host get '\Work\Shopping.txt' "out\\Shopping-$mark-$set.txt"
      cmp "$work/out/Shopping-$mark-$set.txt" "$expected/Shopping.txt" && echo "Shopping.txt as expected"
    done
  done
  unchanged examples/example.adr
}

# No notes path: the notes file where the browser keeps it, under APPDATA
# (which Wine sets itself, so velnor_host sets it for the plugin).
usual_place_settings() {
  local appdata="$work/settings/Application Data"
  local opera=$appdata/Opera/Opera
  mkdir -p "$opera/profile"
  host_env="APPDATA=$(windows_path "$appdata")"
  rm -f "$work/plugin/VELNOR_WFX.ini"
  notes=
  echo "# no settings file, and no notes file at the usual places: the plugin says where it looked"
  host ls '\'
  notes=$opera/profile/notes.adr
  cp tests/e2e/fixtures/edge.adr "$notes"
  echo "# no settings file; the notes file at the older versions' place"
  host ls '\'
  notes=$opera/notes.adr
  cp examples/example.adr "$notes"
  echo "# no settings file; notes files at both places: the current one wins"
  host ls '\'
  host get '\Work\Shopping.txt' 'out\Shopping-usual.txt'
  cmp "$work/out/Shopping-usual.txt" "$expected/Shopping.txt" && echo "Shopping.txt as expected"
  cp dist-files/VELNOR_WFX.ini "$work/plugin/"
  echo "# the settings file as the zip ships it"
  host ls '\'
  printf '[main]\r\nnotes=%%APPDATA%%\\Opera\\Opera\\profile\\notes.adr\r\n' >"$work/plugin/VELNOR_WFX.ini"
  notes=$opera/profile/notes.adr
  echo "# a settings file naming the notes file through %APPDATA%"
  host ls '\'
  printf '[main]\r\nnotes=missing.adr\r\n' >"$work/plugin/VELNOR_WFX.ini"
  notes=
  echo "# a settings file naming a missing file: the plugin says so"
  host ls '\'
  host_env=
}

# The plugin in a folder named in Cyrillic and Japanese, naming the notes
# file by a path relative to that folder.
unicode_plugin_folder_settings() {
  plugin_folder='Плагин プラグイン'
  mkdir -p "$work/$plugin_folder/Заметки"
  cp "$work/plugin/VELNOR_WFX.wfx64" "$work/plugin/velnor_host.exe" "$work/$plugin_folder/"
  notes=$work/$plugin_folder/Заметки/notes.adr
  cp examples/example.adr "$notes"
  printf '[main]\r\nnotes=Заметки\\notes.adr\r\n' >"$work/$plugin_folder/VELNOR_WFX.ini"
  echo "# the plugin in a folder named in Cyrillic and Japanese, a relative notes path"
  for set in unicode ansi; do host ls '\'; done
  plugin_folder=
}

# header=yaml: notes are .md files that start with their front matter, UTF-8
# through both sets of entry points (CR shown as \r).
front_matter_settings() {
  notes=$work/settings/front-matter.adr
  cp examples/example.adr "$notes"
  printf '[main]\r\nnotes=%s\r\nheader=yaml\r\n' "$(windows_path "$notes")" >"$work/plugin/VELNOR_WFX.ini"
  for set in unicode ansi; do
    echo "# header=yaml, $set entry points"
    host ls '\Work\Ideas'
    host get '\Work\Ideas\Plugin for notes.md' "out\\front-matter-$set.md"
    sed 's/\r$/\\r/' "$work/out/front-matter-$set.md"
  done
  unchanged examples/example.adr
}

settings_session() {
  long_path_settings
  set=unicode
  usual_place_settings
  unicode_plugin_folder_settings
  front_matter_settings
}

# The runs whose expected transcript is kept as its differences from that
# of another run through the same entry points (transcript-RUN.diff, a
# unified diff against transcript-REFERENCE): what code pages 1251 and 932
# change. Every other run has a whole transcript of its own
# (transcript-RUN.txt): a behaviour of its own, as the ANSI set in code page
# 1252 (names in a single-byte code page) and in 932 (a double-byte one).
declare -A differs_from=([1251-unicode]=1252-unicode [932-unicode]=1252-unicode [1251-ansi]=1252-ansi)

# Writes the expected transcript of run $1 to the file $2; fails, saying
# why, when its differences do not apply to its reference.
expected_transcript() {
  local run=$1 into=$2 reference=${differs_from[$1]:-}
  if [ -z "$reference" ]; then
    cp "$expected/transcript-$run.txt" "$into"
  elif expected_transcript "$reference" "$into.reference"; then
    patch --silent --force --fuzz=0 --no-backup-if-mismatch --reject-file=- --output="$into" \
      "$into.reference" "$expected/transcript-$run.diff"
  else
    return 1
  fi
}

# A run's transcript ($1) against the expected one of run $2 (or, with
# UPDATE_EXPECTED=1, made the expected one: kept as its differences from the
# transcript of the run that `differs_from` names, else whole, in place of
# what was kept before).
compare_transcript() {
  local transcript=$1 run=$2 what=$3 reference=${differs_from[$2]:-}
  local wanted=$top/expected/transcript-$run.txt
  if [ "${UPDATE_EXPECTED:-0}" = 1 ]; then
    rm -f "$expected/transcript-$run.txt" "$expected/transcript-$run.diff"
    if [ -n "$reference" ]; then
      diff -U1 --label "transcript-$reference.txt" --label "transcript-$run.txt" \
        "$top/transcript-$reference.txt" "$transcript" >"$expected/transcript-$run.diff"
    else
      cp "$transcript" "$expected/transcript-$run.txt"
    fi
    return
  fi
  if ! expected_transcript "$run" "$wanted"; then
    echo "e2e: $what: transcript-$run.diff does not apply to the expected transcript-$reference.txt"
    failures=$((failures + 1))
  elif ! cmp -s "$wanted" "$transcript"; then
    local source=tests/e2e/expected/transcript-$run.txt
    [ -n "$reference" ] && source="transcript-$reference.txt with transcript-$run.diff (tests/e2e/expected)"
    diff -u --label "expected: $source" --label "${transcript#"$root"/}" "$wanted" "$transcript" | head -n 60
    echo "e2e: $what: the transcript differs"
    failures=$((failures + 1))
  fi
}

# Notices of Wine's failed starts go to the script's own output (descriptor
# 3), not into a transcript.
exec 3>&1
wine_notices=3
wine_retry_log=$top/wine-retries.txt

# wine_job NAME LOCALE COMMAND: COMMAND under Wine in that locale, in the
# folder and with the Wine prefix of its name.
wine_job() {
  export LC_ALL=$2 WINEPREFIX=$root/build/wine-prefix-e2e-$1
  run_folder "$1"
  mkdir -p "$WINEPREFIX"
  wine_start_server
  "$wine" cmd /c exit >/dev/null 2>&1
  "$3"
  wineserver -k
}

# One code page's runs, through both sets.
code_page_runs() {
  for set in unicode ansi; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    sessions "$top/shared-$codepage-$set.txt" >"$top/transcript-$codepage-$set.txt" 2>&1
  done
}

settings_run() {
  codepage=1252
  mkdir -p "$work/out"
  settings_session >"$top/transcript-settings-1252.txt" 2>&1
}

# Natively: the Linux library through the Linux velnor_host, in the
# character set of the locale (UTF-8), through both sets of entry points.
native_runs() {
  runner=native codepage=native
  export LC_ALL=C.UTF-8
  run_folder native
  mkdir -p "$work/tmp"
  export TMPDIR=$work/tmp  # where "open" downloads a note
  for set in unicode ansi; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    sessions "$top/shared-native-$set.txt" >"$top/transcript-native-$set.txt" 2>&1
  done
}

codepage=1252 wine_job 1252 en_US.UTF-8 code_page_runs &
codepage=1251 wine_job 1251 ru_RU.UTF-8 code_page_runs &
codepage=932 wine_job 932 ja_JP.UTF-8 code_page_runs &
wine_job settings en_US.UTF-8 settings_run &
native_runs &
wait

# Each run's transcript against its expected one, in order. The native
# runs' shared parts must equal those under Wine in code page 1252 through
# the Unicode set, the rest their own transcript (the same for both sets).
for pair in en_US.UTF-8:1252 ru_RU.UTF-8:1251 ja_JP.UTF-8:932; do
  for set in unicode ansi; do
    codepage=${pair##*:}
    echo "e2e: code page $codepage (${pair%%:*}), $set entry points"
    compare_transcript "$top/transcript-$codepage-$set.txt" "$codepage-$set" "code page $codepage, $set entry points"
  done
done
for set in unicode ansi; do
  echo "e2e: natively, $set entry points"
  compare_transcript "$top/transcript-native-$set.txt" native "natively, $set entry points"
  cmp -s "$top/shared-1252-unicode.txt" "$top/shared-native-$set.txt" || {
    diff -u "$top/shared-1252-unicode.txt" "$top/shared-native-$set.txt" | head -n 60
    echo "e2e: natively, $set entry points: the shared parts differ from those under Wine"
    failures=$((failures + 1))
  }
done
echo "e2e: settings, code page 1252 (en_US.UTF-8)"
compare_transcript "$top/transcript-settings-1252.txt" settings-1252 "settings"

# Names reach the Unicode entry points without passing through the ANSI code
# page: the sample lists alike in all three.
for codepage in 1251 932; do
  cmp -s "$top/sample-listing-unicode-1252.txt" "$top/sample-listing-unicode-$codepage.txt" ||
    { echo "e2e: the Unicode listing of the sample differs in code page $codepage"; failures=$((failures + 1)); }
done

# The checksums of every file a run copied, sorted, without their names.
copied_sums() { awk '/^\$ sha256sum of /{f=1; next} /^\$/{f=0} f{print $1}' "$1" | sort; }

# The notes a run failed to copy, each named with its reason: those whose
# local paths or names are longer than its entry points or the file system
# take.
failed_copies() { grep -c '^velnor_host: write error: ' "$1"; }

# The ANSI set names notes in its code page, but copies them as the Unicode
# set does: the same files, under other names. Names whole, the two sets
# fail different notes whose paths are too long: a file that one set copies
# and the other lacks is one of the notes that the other named as failed,
# and each set copies or names every note.
for codepage in 1252 1251 932; do
  unicode=$top/transcript-$codepage-unicode.txt ansi=$top/transcript-$codepage-ansi.txt
  only_unicode=$(comm -23 <(copied_sums "$unicode") <(copied_sums "$ansi") | wc -l)
  only_ansi=$(comm -13 <(copied_sums "$unicode") <(copied_sums "$ansi") | wc -l)
  copied_or_named() { echo $(($(copied_sums "$1" | wc -l) + $(failed_copies "$1"))); }
  [ "$only_unicode" -le "$(failed_copies "$ansi")" ] && [ "$only_ansi" -le "$(failed_copies "$unicode")" ] &&
    [ "$(copied_or_named "$unicode")" -eq "$(copied_or_named "$ansi")" ] ||
    { echo "e2e: code page $codepage: the ANSI set copies other files than the Unicode set"; failures=$((failures + 1)); }
done
[ -s "$wine_retry_log" ] && echo "e2e: Wine failed to start velnor_host $(grep -c 'trying again, try' "$wine_retry_log") times, each tried again (above)"
exit $((failures > 0))
