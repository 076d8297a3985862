#!/usr/bin/env bash
# The Linux plugin in the real file manager: Double Commander, unmodified,
# on a virtual display (Xvfb) of its own. A fresh configuration registers the
# built build/native/VELNOR_WFX.wfx three times: as "Velnor", whose settings
# file names examples/example.adr, as "Velnor notes app", whose settings file
# names it too with header=yaml, and as "Velnor tree", whose settings file
# names tests/dc/fixture-tree.adr.
#
# In "Velnor" the script opens the virtual root with the "//" button, the
# plugin's root, the folders Заметки and メモ, copies the note 会議の予定.txt
# with F5 into a local folder, compares its bytes and finds the copy in the
# local panel, and opens the note's properties box, which the plugin shows
# through Double Commander's message box. In "Velnor notes app" it copies the
# same note, now 会議の予定.md, with F5 and compares its bytes, front matter
# and all, with tests/dc/expected/meeting-note.md. In "Velnor tree" it marks the whole
# root, copies it with F5 into a local folder and compares every copied file
# (path, size, bytes, modification time) with tests/dc/expected-tree.txt;
# with size=bytes, checks the size column of the root's notes and the status
# bar's total (read by tesseract) against the copies' sizes; views a note
# with F3 and reads its text back from the viewer; and opens a
# note with Enter, which Double Commander downloads to a temporary copy and
# opens in its editor. Last, it picks the installed column set in "Velnor"
# and reads the note's fields from the panel, and in "Velnor tree" measures
# the Name and Created cells of the installed set and of the plugin's
# suggested view against far wider ones. Dates are shown as en_US writes
# them. Screenshots go to build/dc/, also when a step fails.
#
# Every step waits for something it can see: a window (xdotool search), the
# plugin library in the process's memory map, the files that a copy writes,
# or the name of the entry under the cursor, which Double Commander copies to
# the clipboard (Ctrl+Shift+C) and xclip reads. Entries are reached with the
# cursor keys, as typing non-ASCII names through xdotool is unreliable.
#
#   tests/dc/run-dc.sh               run the steps and check
#   tests/dc/run-dc.sh --write-tree  the same, but write the copied tree's
#                                    manifest to tests/dc/expected-tree.txt
#                                    instead of comparing (after a change to
#                                    the fixture; check the new file by eye)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
library=$root/build/native/VELNOR_WFX.wfx
notes=$root/examples/example.adr
expected=$root/tests/dc/expected/meeting-note.txt
expected_front_matter=$root/tests/dc/expected/meeting-note.md
tree_notes=$root/tests/dc/fixture-tree.adr
tree_manifest=$root/tests/dc/expected-tree.txt
shots=$root/build/dc
write_tree=no
case "${1:-}" in
  "") ;;
  --write-tree) write_tree=yes ;;
  *) echo "usage: tests/dc/run-dc.sh [--write-tree]" >&2; exit 2 ;;
esac
[ -f "$library" ] || { echo "run-dc: $library is missing (make compile PRESETS=native)" >&2; exit 2; }

work=$(mktemp -d /tmp/velnor-dc.XXXXXX)
started=$(date +%s)
rm -rf "$shots" && mkdir -p "$shots"
dc_pid=
xvfb_pid=
window=
step_name="start"

finish() {
  local status=$?
  if [ $status -ne 0 ]; then
    echo "run-dc: FAILED at: $step_name" >&2
    import -window root "$shots/failure.png" 2>/dev/null || true
    cp "$work/doublecmd.log" "$shots/doublecmd.log" 2>/dev/null || true
  fi
  local pid
  for pid in $dc_pid $xvfb_pid; do
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit $status
}
trap finish EXIT

step() { step_name=$*; echo "-- $*"; }
fail() { echo "run-dc: $*" >&2; exit 1; }
shot() { import -window "${2:-$window}" "$shots/$1.png"; }

# Prints the ids of the visible windows whose name matches $1. Fails with 1
# when there is none, and with 2 when a window went away during the search
# (xdotool then stops with an X error), which tells nothing either way.
find_windows() {
  xdotool search --onlyvisible --name "$1" 2>"$work/search-errors" && return 0
  [ -s "$work/search-errors" ] && return 2
  return 1
}

# Waits up to $2 seconds for a visible window whose name matches $1 and
# prints its id.
wait_for_window() {
  local try
  for try in $(seq $(($2 * 5))); do
    find_windows "$1" >"$work/windows" && { head -n 1 "$work/windows"; return 0; }
    sleep 0.2
  done
  return 1
}

# Waits up to $2 seconds until no visible window's name matches $1.
wait_until_gone() {
  local try found
  for try in $(seq $(($2 * 5))); do
    found=0
    find_windows "$1" >/dev/null || found=$?
    [ $found -eq 1 ] && return 0
    sleep 0.2
  done
  return 1
}

# --- A fresh configuration with the plugin registered ---

mkdir -p "$work/tree-plugin" "$work/md-plugin" "$work/config" "$work/home" "$work/local" "$work/out" "$work/tree" "$work/tmp" "$work/locales"
cp "$library" "$work/tree-plugin/VELNOR_WFX.wfx"
printf '[main]\nnotes=%s\nsize=bytes\n' "$tree_notes" >"$work/tree-plugin/VELNOR_WFX.ini"
cp "$library" "$work/md-plugin/VELNOR_WFX.wfx"
printf '[main]\nnotes=%s\nheader=yaml\n' "$notes" >"$work/md-plugin/VELNOR_WFX.ini"
cat >"$work/config/doublecmd.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<doublecmd>
  <Behaviours>
    <FileSizeFormat>1</FileSizeFormat>
    <FooterSizeFormat>1</FooterSizeFormat>
  </Behaviours>
  <Plugins>
    <WfxPlugins>
      <WfxPlugin Enabled="True">
        <Name>Velnor tree</Name>
        <Path>$work/tree-plugin/VELNOR_WFX.wfx</Path>
      </WfxPlugin>
      <WfxPlugin Enabled="True">
        <Name>Velnor notes app</Name>
        <Path>$work/md-plugin/VELNOR_WFX.wfx</Path>
      </WfxPlugin>
    </WfxPlugins>
  </Plugins>
</doublecmd>
EOF
# "Velnor" is installed into this configuration as `make install` installs
# it: the plugin and its column set.
step "make install into the fresh configuration"
HOME=$work/home PREFIX=$work/plugin BINDIR=$work/bin DC_CONFIG_DIR=$work/config scripts/install.sh \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the installation failed"; }
# The installed settings file, its notes file named; it keeps size=bytes.
grep -qx 'size=bytes' "$work/plugin/VELNOR_WFX.ini" || fail "the installed settings file lacks size=bytes"
sed -i "s|^notes=.*|notes=$notes|" "$work/plugin/VELNOR_WFX.ini"
# For "Velnor tree": the installed column set, the plugin's suggested view
# and wider sets to measure their cells against (tests/dc/add_column_sets.py).
build/native/velnor_host "$work/plugin/VELNOR_WFX.wfx" view >"$work/view.txt"
python3 tests/dc/add_column_sets.py "$work/config/doublecmd.xml" "Velnor tree" "$work/view.txt"
# Xvfb alone has no desktop to open a text file with: Enter on a .txt
# file opens it in Double Commander's own editor.
cat >"$work/config/extassoc.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<doublecmd>
  <ExtensionAssociation>
    <FileType>
      <Name>Text</Name>
      <IconFile/>
      <ExtensionList>txt</ExtensionList>
      <Actions>
        <Action>
          <Name>Open</Name>
          <Command>{!DC-EDITOR}</Command>
          <Params>%p</Params>
        </Action>
      </Actions>
    </FileType>
  </ExtensionAssociation>
</doublecmd>
EOF

# Xvfb picks a free display and names it when it is ready for clients.
step "start Xvfb"
Xvfb -displayfd 3 -screen 0 1600x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for try in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

# Dates as en_US shows them, the longest form of a Latin script with AM/PM
# ("12/28/2011 10:48:08 AM"); the locale is built into the work folder,
# whatever the system has.
localedef -i en_US -f UTF-8 "$work/locales/en_US.UTF-8" >"$work/localedef.log" 2>&1 ||
  { cat "$work/localedef.log"; fail "could not build the locale en_US.UTF-8"; }

# Run as root, Double Commander takes its configuration from root's home
# whatever HOME says; --config-dir points it at the fresh one. The copies it
# downloads to open or view a note go under TMPDIR.
step "start Double Commander"
HOME=$work/home TMPDIR=$work/tmp LOCPATH=$work/locales LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 TZ=UTC doublecmd --config-dir="$work/config" -L "$work/local" -R "$work/out" \
  >"$work/doublecmd.log" 2>&1 &
dc_pid=$!
window=$(wait_for_window '^Double Commander' 60) || fail "no main window within 60 s"
# Room for the names and dates; no window manager here, so the window is
# moved and sized directly. Keys go to the window under the pointer: keep it
# over the left panel.
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1100 620
xdotool mousemove --window "$window" 200 300

# --- Reading what the cursor stands on ---

# The full name of the entry under the cursor, or "" when none arrives.
cursor_name() {
  printf '' | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+shift+c
  local name="" try
  for try in $(seq 25); do
    name=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
    [ -n "$name" ] && break
    sleep 0.2
  done
  printf '%s' "$name"
}

# Moves the cursor onto the entry whose full name is $1: from the top of the
# panel downwards, and again from the top while a listing may still be on
# its way.
select_entry() {
  local want=$1 round move name
  for round in $(seq 6); do
    xdotool key Home
    for move in $(seq 12); do
      name=$(cursor_name)
      [ "$name" = "$want" ] && return 0
      xdotool key Down
    done
    sleep 0.5
  done
  fail "no entry $want (last seen: $name)"
}

open_entry() {
  select_entry "$1"
  xdotool key Return
}

# Whether Double Commander has loaded the library of folder $1 of the work
# folder.
plugin_loaded() { grep -q "$work/$1/VELNOR_WFX.wfx" "/proc/$dc_pid/maps"; }

# Puts window $1 at the top left and the pointer over it, and gives it the
# keyboard.
take_keyboard() {
  xdotool windowmove --sync "$1" 40 40
  xdotool mousemove --window "$1" 100 100
  xdotool windowfocus --sync "$1"
}

# Gives the keyboard back to the main window's left panel.
back_to_panel() { xdotool mousemove --window "$window" 200 300; }

open_virtual_root() {
  local try
  for try in $(seq 10); do
    xdotool mousemove --window "$window" 31 64 click 1
    sleep 0.5
    back_to_panel
    xdotool key Home Down  # the first entry below ".."
    case $(cursor_name) in vfs:/*) return 0 ;; esac
  done
  fail 'the "//" button did not open the virtual root'
}

# Opens the plugin registered as $1 from the virtual root; its library is in
# folder $2 of the work folder.
open_plugin() {
  local try
  open_entry "vfs:/$1"
  for try in $(seq 50); do plugin_loaded "$2" && return 0; sleep 0.2; done
  fail "the plugin library of $1 was not loaded"
}

# One line per file below $1, sorted by path: the modification time in Unix
# seconds ("-" for a time of this run, which a note without a date of its
# own gets), the size, the SHA-256 and the path.
manifest_of() {
  local path mtime
  (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort | while IFS= read -r path; do
    mtime=$(stat -c %Y -- "$path")
    [ "$mtime" -ge "$started" ] && mtime=-
    printf '%s %s %s %s\n' "$mtime" "$(stat -c %s -- "$path")" "$(sha256sum <"$path" | cut -d ' ' -f 1)" "$path"
  done)
}

# Waits for the copy $1 of a note to arrive whole, and compares it with $2.
wait_for_copy() {
  local copied=$1 expected=$2 want_size try
  want_size=$(stat -c %s "$expected")
  for try in $(seq 150); do
    [ -f "$copied" ] && [ "$(stat -c %s "$copied")" -eq "$want_size" ] && break
    sleep 0.2
  done
  [ -f "$copied" ] || fail "no copied file $copied"
  cmp "$copied" "$expected" || fail "the copied note differs from $expected"
  echo "copied: $(od -c "$copied" | head -n 1)"
}

# --- The walk through the plugin ---

step 'open the virtual root with the "//" button'
open_virtual_root

step "open Velnor"
open_plugin Velnor plugin

step "the plugin's root"
select_entry "wfx://Velnor/Заметки"
shot 01-plugin-root

step "open Заметки"
xdotool key Return
select_entry "wfx://Velnor/Заметки/Список покупок.txt"
shot 02-cyrillic-folder

step "back to the root, open メモ"
xdotool key BackSpace
open_entry "wfx://Velnor/メモ"
select_entry "wfx://Velnor/メモ/会議の予定.txt"
shot 03-cjk-folder

step "copy 会議の予定.txt with F5"
xdotool key F5
copy_dialog=$(wait_for_window '^Copy file' 30) || fail "no copy dialog"
shot 04-copy-dialog root
xdotool windowfocus --sync "$copy_dialog" key Return
copied=$work/out/会議の予定.txt
wait_for_copy "$copied" "$expected"

step "the copy in the local panel"
xdotool key Tab
select_entry "$copied"
shot 05-copied
xdotool key Tab
select_entry "wfx://Velnor/メモ/会議の予定.txt"

step "the note's properties box"
xdotool key alt+Return
box=$(wait_for_window 'Параметры закладки' 30) || fail "no properties box"
shot 06-properties-box root
xdotool windowfocus --sync "$box" key Return
wait_until_gone 'Параметры закладки' 10 || fail "the properties box did not close"

# --- A note for a notes app: front matter first ---

step 'open "Velnor notes app" from the virtual root'
back_to_panel
open_virtual_root
open_plugin "Velnor notes app" md-plugin
open_entry "wfx://Velnor notes app/メモ"
select_entry "wfx://Velnor notes app/メモ/会議の予定.md"
shot 06b-notes-app-folder

step "copy 会議の予定.md with F5"
xdotool key F5
copy_dialog=$(wait_for_window '^Copy file' 30) || fail "no copy dialog"
xdotool windowfocus --sync "$copy_dialog" key Return
wait_for_copy "$work/out/会議の予定.md" "$expected_front_matter"

# --- A whole tree ---

step 'open "Velnor tree" from the virtual root'
back_to_panel
open_virtual_root
open_plugin "Velnor tree" tree-plugin
select_entry "wfx://Velnor tree/Архив"
shot 07-tree-root

step "mark the whole root and copy it with F5"
xdotool key ctrl+a F5
copy_dialog=$(wait_for_window '^Copy file' 30) || fail "no copy dialog"
# The target field starts out selected; the local folder is typed over it
# (an ASCII path, which xdotool types reliably).
xdotool windowfocus --sync "$copy_dialog" key ctrl+a
xdotool type --delay 10 "$work/tree/"
shot 08-tree-copy-dialog root
xdotool key Return
back_to_panel

# Each note is one file: the copy is done when every note is there and the
# files are whole. A file is written in place, so a fresh one may still be
# growing when it is first seen.
step "the copied tree"
want_files=$(grep -c '^#NOTE' "$tree_notes")
for try in $(seq 150); do
  [ "$(find "$work/tree" -type f | wc -l)" -ge "$want_files" ] && break
  sleep 0.2
done
got_files=$(find "$work/tree" -type f | wc -l)
if [ $write_tree = yes ]; then
  [ "$got_files" -eq "$want_files" ] || fail "$got_files of $want_files notes copied"
  previous=
  for try in $(seq 50); do
    current=$(manifest_of "$work/tree")
    [ "$current" = "$previous" ] && break
    previous=$current
    sleep 0.2
  done
  {
    echo "# The notes of tests/dc/fixture-tree.adr as Double Commander copies them"
    echo "# out of the plugin's root: modification time (Unix seconds; \"-\" for"
    echo "# the time of the copy), size, SHA-256 and path of every file."
    echo "# Written by tests/dc/run-dc.sh --write-tree."
    printf '%s\n' "$current"
  } >"$tree_manifest"
  echo "run-dc: wrote $tree_manifest from the copied tree; check it by eye:"
  cat "$tree_manifest"
else
  grep -v '^#' "$tree_manifest" >"$work/expected-tree"
  for try in $(seq 50); do
    manifest_of "$work/tree" >"$work/copied-tree"
    cmp -s "$work/copied-tree" "$work/expected-tree" && break
    sleep 0.2
  done
  diff -u "$work/expected-tree" "$work/copied-tree" ||
    fail "the copied tree ($got_files of $want_files notes) differs from $tree_manifest"
  echo "copied tree: $got_files notes as in $tree_manifest"
fi

# With size=bytes the size column holds the bytes of each note's copy, and
# Double Commander adds them up in its status bar. Marked, the entries of
# the tree's root give their shown columns (Mark > Copy all shown columns);
# the sizes of its notes, in bytes (FileSizeFormat), must be those of the
# copied files, and so must their sum.
step "the sizes of the tree's root in the panel"
back_to_panel
xdotool key ctrl+a
grep -v '^#' "$tree_manifest" | awk '{ path = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", path) }
  path !~ /\// { print path "\t" $2 }' | LC_ALL=C sort >"$work/root-sizes-expected"
for try in $(seq 5); do
  printf '' | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --clearmodifiers alt+m
  sleep 0.3
  xdotool key Up Up Return  # "Copy all shown columns", second from the end
  sleep 0.3
  timeout 5 xclip -selection clipboard -o 2>/dev/null | tr -d '\r' | awk -F '\t' '$3 ~ /^[0-9][0-9,. ]*$/ {
      size = $3; gsub(/[^0-9]/, "", size); print $1 ($2 == "" ? "" : "." $2) "\t" size }' |
    LC_ALL=C sort >"$work/root-sizes-shown"
  cmp -s "$work/root-sizes-shown" "$work/root-sizes-expected" && break
done
shot 08b-tree-sizes
diff -u "$work/root-sizes-expected" "$work/root-sizes-shown" ||
  fail "the size column of the tree's root differs from the sizes of the copies"
echo "sizes at the root: $(awk -F '\t' '{ total += $2 } END { print NR " notes, " total " bytes" }' "$work/root-sizes-shown")"
# The status bar of the left panel ("Selected: 541 of 541, files: 5 of 5,
# ..."), read from a screenshot by tesseract: its total is the folder's.
want_total=$(awk -F '\t' '{ total += $2 } END { print total }' "$work/root-sizes-expected")
status_total=
for try in $(seq 5); do
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop 545x20+0+545 +repage -resize 300% -colorspace Gray "$work/status-bar.png"
  status=$(tesseract "$work/status-bar.png" - --psm 7 2>/dev/null || true)
  status_total=$(printf '%s' "$status" | sed -n 's/.*Selected: *[0-9][0-9,. ]* of \([0-9][0-9,. ]*\), files.*/\1/p' | tr -dc 0-9)
  [ "$status_total" = "$want_total" ] && break
  sleep 0.5
done
[ "$status_total" = "$want_total" ] || fail "the status bar reads \"$status\", not a total of $want_total bytes"
echo "status bar: $status"
xdotool key ctrl+KP_Subtract  # nothing marked again
back_to_panel

# The viewer needs the note on the disk: Double Commander downloads it to a
# temporary folder and names the viewer's window after the copy. The text
# that the viewer shows must be the note's, byte for byte.
step "view Покупки (2).txt with F3"
viewed=$work/tree/"Покупки (2).txt"
select_entry "wfx://Velnor tree/Покупки (2).txt"
xdotool key F3
viewer=$(wait_for_window '_dc~~~/.*/Покупки \(2\)\.txt$' 30) || fail "no viewer window"
take_keyboard "$viewer"
shot 09-viewer root
read_text=no
for try in $(seq 10); do
  printf '' | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  timeout 5 xclip -selection clipboard -o >"$work/viewed" 2>/dev/null || true
  cmp -s "$work/viewed" "$viewed" && { read_text=yes; break; }
done
[ $read_text = yes ] || fail "the viewer does not show the text of $viewed (got: $(head -c 200 "$work/viewed"))"
xdotool key Escape
wait_until_gone '_dc~~~/.*/Покупки \(2\)\.txt$' 10 || fail "the viewer did not close"
back_to_panel

# Enter asks the plugin to open the note; it leaves that to the host, which
# downloads the note to a temporary folder and opens the copy with the
# program of its extension (here its editor), asking meanwhile when the copy
# may go.
step "open Покупки.txt with Enter"
opened=$work/tree/Покупки.txt
open_entry "wfx://Velnor tree/Покупки.txt"
editor=$(wait_for_window '/_dc[0-9]+/Покупки\.txt$' 30) || fail "no editor window"
temporary=$(xdotool getwindowname "$editor")
shot 10-editor root
case $temporary in "$work/tmp/"*) ;; *) fail "the editor shows $temporary, not a temporary copy" ;; esac
cmp "$temporary" "$opened" || fail "the temporary copy $temporary differs from $opened"
echo "opened: $temporary"
take_keyboard "$editor"
xdotool key Escape
wait_until_gone '/_dc[0-9]+/Покупки\.txt$' 10 || fail "the editor did not close"
question=$(wait_for_window '^Wait' 10) || fail "no question about the temporary copy"
take_keyboard "$question"
xdotool key Return
wait_until_gone '^Wait' 10 || fail "the question about the temporary copy did not close"
back_to_panel

# Double Commander 1.0 keeps a column set per tab and does not switch to a
# file system's own set by itself: it offers the file system's sets first in
# the menu of the column headers, in the panels of that file system only, in
# the order of the configuration. "Copy all shown columns" (Mark menu, second
# from the end) copies what the panel shows of the entry under the cursor,
# whole and separated by tabs.
header_y=183  # a row of pixels through the left panel's column headers

shown_columns() {
  printf '' | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --clearmodifiers alt+m
  sleep 0.3
  xdotool key Up Up Return
  sleep 0.3
  timeout 5 xclip -selection clipboard -o 2>/dev/null || true
}

# What the panel must show of the note at $4 of the plugin in folder $3 of
# the work folder in the column set named $2 of file system $1: for Double
# Commander's own columns the name without its extension and the
# extension, for each field of the plugin the note's value as velnor_host
# reads it from the plugin, empty where it has none, a date with its time
# in the en_US form (Double Commander runs in UTC here, as velnor_host
# prints). Tabs between.
expected_columns() {
  local file_system=$1 set=$2 plugin=$3 remote=$4
  "$work/plugin/velnor_host" "$work/$plugin/VELNOR_WFX.wfx" fields "$remote" >"$work/fields.txt" ||
    fail "velnor_host does not read the fields of $remote"
  python3 - "$work/config/doublecmd.xml" "$file_system" "$set" "$work/fields.txt" "$remote" <<'PY'
import datetime, re, sys, xml.etree.ElementTree as ET
config, file_system, set_name, fields, remote = sys.argv[1:]
declared, values = open(fields, encoding="utf-8").read().splitlines()[:2]
types = dict(re.findall(r"(\S+) \(type (\d+)\)", declared))
value_of = dict(part.partition("=")[::2] for part in values.split(" | ")[1:])
stem, _, extension = remote.rpartition("/")[2].rpartition(".")
own = {"[DC().GETFILENAMENOEXT{}]": stem, "[DC().GETFILEEXT{}]": extension}
def shown(function):
    if function in own:
        return own[function]
    name = re.fullmatch(r"\[Plugin\(FS\)\.(.+)\{\}\]", function).group(1)
    if value_of[name] == "(empty)":
        return ""
    if types[name] == "10":
        return datetime.datetime.strptime(value_of[name], "%Y-%m-%d %H:%M:%S").strftime("%m/%d/%Y %I:%M:%S %p")
    return value_of[name]
sets = ET.parse(config).getroot().find("ColumnsSets")
chosen = next(s for s in sets.findall("ColumnsSet")
              if s.findtext("FileSystem") == file_system and s.findtext("Name") == set_name)
print("\t".join(shown(column.findtext("FuncString")) for column in chosen.iter("Column")))
PY
}

# Picks the column set at place $1 of the menu of the left panel's column
# headers, until the shown columns of the entry under the cursor are $2.
pick_column_set() {
  local place=$1 wanted=$2 try shown=
  for try in $(seq 5); do
    xdotool mousemove --window "$window" 100 "$header_y" click 3
    sleep 0.5
    xdotool key $(printf 'Down %.0s' $(seq "$place")) Return
    back_to_panel
    sleep 0.3
    shown=$(shown_columns)
    [ "$shown" = "$wanted" ] && return 0
  done
  fail "with the column set at place $place the panel shows \"$shown\", not \"$wanted\""
}

step 'the column set "Velnor" in the panel of the plugin'
open_virtual_root
open_plugin Velnor plugin
open_entry "wfx://Velnor/Work"
open_entry "wfx://Velnor/Work/Ideas"
select_entry "wfx://Velnor/Work/Ideas/Plugin for notes.txt"
pick_column_set 1 "$(expected_columns Velnor Velnor plugin "/Work/Ideas/Plugin for notes.txt")"
shot 11-velnor-columns
echo "columns: $(shown_columns)"

# A cell that Double Commander cuts ends in ".."; the installed set and the
# suggested view must show a date with its time, and a title of a usual
# length with the " (2)" of a second note of that title, as a column far
# wider shows them (tests/dc/compare_cells.py compares the pixels).
step "Created and Name show whole in the installed set and the suggested view"
# A window as wide as a screen of 1600 pixels: the panel's edge cuts none
# of the columns measured.
xdotool windowsize --sync "$window" 1560 620
back_to_panel
open_virtual_root
open_plugin "Velnor tree" tree-plugin
select_entry "wfx://Velnor tree/Notes from the planning meeting (2).txt"
remote="/Notes from the planning meeting (2).txt"
pick_column_set 1 "$(expected_columns "Velnor tree" Velnor tree-plugin "$remote")"
shot 12-installed-set
pick_column_set 2 "$(expected_columns "Velnor tree" "Suggested view" tree-plugin "$remote")"
shot 13-suggested-view
pick_column_set 3 "$(expected_columns "Velnor tree" "Wide name" tree-plugin "$remote")"
shot 14-wide-name
pick_column_set 4 "$(expected_columns "Velnor tree" "Wide created" tree-plugin "$remote")"
shot 15-wide-created
cut=0
for set in 12-installed-set 13-suggested-view; do
  python3 tests/dc/compare_cells.py $header_y "$shots/$set.png" 0 "$shots/14-wide-name.png" 0 "$set: Name" || cut=1
  python3 tests/dc/compare_cells.py $header_y "$shots/$set.png" 2 "$shots/15-wide-created.png" 1 "$set: Created" || cut=1
done
[ $cut -eq 0 ] || fail "a value is cut (screenshots 12 to 15 in build/dc/)"

echo "run-dc: passed (screenshots in build/dc/)"

