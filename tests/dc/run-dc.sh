#!/usr/bin/env bash
# The Linux plugin in the real file manager: Double Commander, unmodified,
# on a virtual display (Xvfb) of its own. A fresh configuration registers the
# built build/native/VELNOR_WFX.wfx, whose settings file names
# examples/example.adr. The script opens the virtual
# root with the "//" button, the plugin's root, the folders Заметки and メモ,
# copies the note 会議の予定 with F5 into a local folder, compares its bytes
# and finds the copy in the local panel, and opens the note's properties box,
# which the plugin shows through Double Commander's message box. Screenshots
# go to build/dc/, also when a step fails.
#
# Every step waits for something it can see: a window (xdotool --sync), the
# plugin library in the process's memory map, the file that the copy writes,
# or the name of the entry under the cursor, which Double Commander copies to
# the clipboard (Ctrl+Shift+C) and xclip reads. Entries are reached with the
# cursor keys, as typing non-ASCII names through xdotool is unreliable.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
library=$root/build/native/VELNOR_WFX.wfx
notes=$root/examples/example.adr
expected=$root/tests/dc/expected/meeting-note.txt
shots=$root/build/dc
[ -f "$library" ] || { echo "run-dc: $library is missing (make compile PRESETS=native)" >&2; exit 2; }

work=$(mktemp -d /tmp/velnor-dc.XXXXXX)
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

# Waits up to $2 seconds for a visible window whose name matches $1 and
# prints its id.
wait_for_window() {
  timeout "$2" xdotool search --sync --onlyvisible --name "$1" >"$work/windows" || return 1
  head -n 1 "$work/windows"
}

# --- A fresh configuration with the plugin registered ---

mkdir -p "$work/plugin" "$work/config" "$work/home" "$work/local" "$work/out"
cp "$library" "$work/plugin/VELNOR_WFX.wfx"
printf '[main]\nnotes=%s\n' "$notes" >"$work/plugin/VELNOR_WFX.ini"
cat >"$work/config/doublecmd.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<doublecmd>
  <Plugins>
    <WfxPlugins>
      <WfxPlugin Enabled="True">
        <Name>Velnor</Name>
        <Path>$work/plugin/VELNOR_WFX.wfx</Path>
      </WfxPlugin>
    </WfxPlugins>
  </Plugins>
</doublecmd>
EOF

# Xvfb picks a free display and names it when it is ready for clients.
step "start Xvfb"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for try in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

# Run as root, Double Commander takes its configuration from root's home
# whatever HOME says; --config-dir points it at the fresh one.
step "start Double Commander"
HOME=$work/home LANG=C.UTF-8 doublecmd --config-dir="$work/config" -L "$work/local" -R "$work/out" \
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
  printf '' | xclip -selection clipboard -i
  xdotool key --clearmodifiers ctrl+shift+c
  local name="" try
  for try in $(seq 25); do
    name=$(xclip -selection clipboard -o 2>/dev/null || true)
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

plugin_loaded() { grep -q "$work/plugin/VELNOR_WFX.wfx" "/proc/$dc_pid/maps"; }

# --- The walk through the plugin ---

step 'open the virtual root with the "//" button'
opened=no
for try in $(seq 10); do
  xdotool mousemove --window "$window" 31 64 click 1
  sleep 0.5
  xdotool mousemove --window "$window" 200 300
  xdotool key Home Down  # the first entry below ".."
  case $(cursor_name) in vfs:/*) opened=yes; break ;; esac
done
[ $opened = yes ] || fail 'the "//" button did not open the virtual root'

step "open Velnor"
open_entry "vfs:/Velnor"
for try in $(seq 50); do plugin_loaded && break; sleep 0.2; done
plugin_loaded || fail "the plugin library was not loaded"

step "the plugin's root"
select_entry "wfx://Velnor/Заметки"
shot 01-plugin-root

step "open Заметки"
xdotool key Return
select_entry "wfx://Velnor/Заметки/Список покупок"
shot 02-cyrillic-folder

step "back to the root, open メモ"
xdotool key BackSpace
open_entry "wfx://Velnor/メモ"
select_entry "wfx://Velnor/メモ/会議の予定"
shot 03-cjk-folder

step "copy 会議の予定 with F5"
xdotool key F5
copy_dialog=$(wait_for_window '^Copy file' 30) || fail "no copy dialog"
shot 04-copy-dialog root
xdotool windowfocus --sync "$copy_dialog" key Return
copied=$work/out/会議の予定
want_size=$(stat -c %s "$expected")
for try in $(seq 150); do
  [ -f "$copied" ] && [ "$(stat -c %s "$copied")" -eq "$want_size" ] && break
  sleep 0.2
done
[ -f "$copied" ] || fail "no copied file $copied"
cmp "$copied" "$expected" || fail "the copied note differs from $expected"
echo "copied: $(od -c "$copied" | head -n 1)"

step "the copy in the local panel"
xdotool key Tab
select_entry "$copied"
shot 05-copied
xdotool key Tab
select_entry "wfx://Velnor/メモ/会議の予定"

step "the note's properties box"
xdotool key alt+Return
box=$(wait_for_window 'Параметры закладки' 30) || fail "no properties box"
shot 06-properties-box root
xdotool windowfocus --sync "$box" key Return
closed=no
for try in $(seq 50); do
  xdotool search --onlyvisible --name 'Параметры закладки' >/dev/null 2>&1 || { closed=yes; break; }
  sleep 0.2
done
[ $closed = yes ] || fail "the properties box did not close"

echo "run-dc: passed (screenshots in build/dc/)"
