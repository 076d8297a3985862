#!/usr/bin/env bash
# `make install` and `make uninstall` into a temporary home whose Double
# Commander configuration is tests/install/doublecmd.xml (what Double
# Commander 1.0 writes, with a comment, a column set, a plugin and two tabs
# of the user's own): the install shows the steps of its build; the
# installed terminal command passes tests/cli/check-cli.py; installed
# twice, the configuration must hold the plugin and its column set once,
# with every other setting as it was, and the second run must change
# nothing; uninstalled, with a tab showing the plugin's column set, it must
# be the file it was, that tab back at the default set. Of the backups one
# stays, the file before the first install, however often it runs. An open
# Double Commander stops both; DC_CONFIG_DIR names another configuration,
# with dated backups of earlier versions. Exits non-zero when a check fails.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
fixture=$root/tests/install/doublecmd.xml
work=$(mktemp -d /tmp/velnor-install.XXXXXX)
fake_dc=
trap '[ -n "$fake_dc" ] && kill "$fake_dc" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
check() {
  if [ "$1" = ok ]; then echo "install test: $2"; else echo "install test: FAILED: $2" >&2; failures=$((failures + 1)); fi
}
verdict() { "$@" >/dev/null 2>&1 && echo ok || echo failed; }

home=$work/home
config=$home/.config/doublecmd/doublecmd.xml
prefix=$home/.local/share/velnor
mkdir -p "$(dirname "$config")"
cp "$fixture" "$config"
unset XDG_CONFIG_HOME PREFIX BINDIR DC_CONFIG_DIR
run_make() { env -u MAKEFLAGS -u MAKELEVEL HOME="$home" PATH="$home/.local/bin:$PATH" make --no-print-directory -s -C "$root" "$@"; }

# What the configuration holds of the plugin: its WfxPlugin entries and
# column sets, and the file with both taken out (canonical XML).
inspect() {
  python3 - "$1" "$2" <<'PY'
import sys, xml.etree.ElementTree as ET
path, library = sys.argv[1], sys.argv[2]
root = ET.parse(path).getroot()
plugins = root.find("Plugins/WfxPlugins")
ours = [p for p in plugins.findall("WfxPlugin") if p.findtext("Name") == "Velnor"]
print("plugins", len(ours), *[p.findtext("Path") == library and p.get("Enabled") == "True" for p in ours])
sets = root.find("ColumnsSets")
velnor = [s for s in sets.findall("ColumnsSet") if s.findtext("FileSystem") == "Velnor"]
print("sets", len(velnor), *[s.findtext("Name") for s in velnor])
for columns_set in velnor:
    print("titles", *[c.findtext("Title") for c in columns_set.iter("Column")])
    print("contents", *[c.findtext("FuncString") for c in columns_set.iter("Column")])
print("general", *[s.findtext("Name") for s in sets.findall("ColumnsSet") if s.findtext("FileSystem") == "<General>"])
PY
}
without_ours() {
  python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True))
parser.feed(open(sys.argv[1], "rb").read())
root = parser.close()
for parent, tag, test in (("Plugins/WfxPlugins", "WfxPlugin", lambda e: e.findtext("Name") == "Velnor"),
                          ("ColumnsSets", "ColumnsSet", lambda e: e.findtext("FileSystem") == "Velnor")):
    for element in [e for e in root.find(parent).findall(tag) if test(e)]:
        root.find(parent).remove(element)
print(ET.canonicalize(ET.tostring(root, encoding="unicode"), strip_text=True))
PY
}

# The columns the installed column set must have, as the installed
# velnor_host reads the plugin: Name and Ext, then a column for each field
# the plugin declares but full text (type 9), those of its suggested view
# first, in the view's order.
wanted_columns() {
  local host=$1 library=$2 declared shown name names=()
  declared=$(HOME=$home "$host" "$library" fields / | sed -n 's/^fields: //p' | grep -o '[^ ]* (type [0-9]*)' |
             grep -v '(type 9)$' | cut -d' ' -f1)
  shown=$(HOME=$home "$host" "$library" view | sed -n 's/^contents: //p' | grep -o '<fs>\.[^]]*' | cut -d. -f2-)
  for name in $shown; do grep -qx "$name" <<<"$declared" && names+=("$name"); done
  for name in $declared; do grep -qx "$name" <<<"$shown" || names+=("$name"); done
  echo "titles Name Ext ${names[*]}"
  echo "contents [DC().GETFILENAMENOEXT{}] [DC().GETFILEEXT{}]$(printf ' [Plugin(FS).%s{}]' "${names[@]}")"
}

backup=$config.velnor-backup
# The backups beside a configuration: "one FILE" when there is just FILE.
backups_of() {
  local found=("$1".velnor-backup*)
  [ -e "${found[0]}" ] || found=()
  echo "${#found[@]} ${found[*]}"
}

# --- Installed twice ---
# A changed source: the install builds again, and shows it.
touch host/main.cpp
run_make install >"$work/install-1.log" 2>&1
check "$([ $? -eq 0 ] && echo ok)" "make install"
check "$(verdict grep -q 'the first build can take a few minutes' "$work/install-1.log")" \
  "it says that building can take a few minutes"
check "$(verdict grep -qx '  compiling host/main.cpp' "$work/install-1.log")" "it shows each source it compiles"
check "$(verdict grep -qx '  linking velnor_host' "$work/install-1.log")" "and each program it links"
inspect "$config" "$prefix/VELNOR_WFX.wfx" >"$work/inspected"
check "$(verdict grep -qx 'plugins 1 True' "$work/inspected")" "the plugin is registered once, with the installed library"
check "$(verdict grep -qx 'sets 1 Velnor' "$work/inspected")" "one column set for the Velnor file system"
wanted_columns "$prefix/velnor_host" "$prefix/VELNOR_WFX.wfx" >"$work/wanted"
wanted_titles=$(sed -n 1p "$work/wanted") wanted_contents=$(sed -n 2p "$work/wanted")
check "$([ "$wanted_titles" != "titles Name Ext " ] && grep -qxF "$wanted_titles" "$work/inspected" && echo ok)" \
  "its columns: Name, Ext and the plugin's fields (${wanted_titles#titles Name Ext })"
check "$(verdict grep -qxF "$wanted_contents" "$work/inspected")" "its contents: the plugin's fields"
check "$(verdict cmp <(without_ours "$config") <(without_ours "$fixture"))" "every other setting as it was"
check "$([ "$(backups_of "$config")" = "1 $backup" ] && cmp -s "$backup" "$fixture" && echo ok)" \
  "the previous file kept as the one backup"
check "$(verdict test "$(readlink "$home/.local/bin/velnor_host")" = "$prefix/velnor_host")" "velnor_host linked into ~/.local/bin"
check "$(verdict test "$(readlink "$home/.local/bin/velnor")" = "$prefix/velnor_host")" "and as velnor, the terminal command"
# The terminal command as installed, with notes files in homes of its own
# (tests/cli/check-cli.py), while the installed settings file is the shipped one.
python3 "$root/tests/cli/check-cli.py" "$home/.local/bin/velnor" "$work/cli" >"$work/cli.log" 2>&1
check "$([ $? -eq 0 ] && echo ok)" "the installed velnor command (tests/cli/check-cli.py)"
grep 'FAILED' -A2 "$work/cli.log" >&2
mkdir -p "$home/.opera"
cp "$root/examples/example.adr" "$home/.opera/notes.adr"
check "$(verdict grep -qx 'F         23 2011-04-04 11:47:11 Shopping.txt' \
  <(HOME=$home TZ=UTC "$home/.local/bin/velnor_host" "$prefix/VELNOR_WFX.wfx" ls /Work))" \
  "the installed settings file shows a note's size as the bytes of its copy (size=bytes), of the notes in ~/.opera"
check "$(verdict test "$(stat -c %s "$root/tests/dc/expected/meeting-note.txt")" = \
  "$(HOME=$home "$home/.local/bin/velnor_host" "$prefix/VELNOR_WFX.wfx" ls /メモ | awk '{ print $2 }')")" \
  "and the size of the Japanese note is that of its copy"
check "$(! grep -q 'size=bytes' "$work/install-1.log" && echo ok)" "a new settings file needs no advice"
printf '[main]\nnotes=%s\n' "$root/examples/example.adr" >"$prefix/VELNOR_WFX.ini"
check "$(verdict grep -qx 'F          2 2011-04-04 11:47:11 Shopping.txt' \
  <(TZ=UTC "$home/.local/bin/velnor_host" "$prefix/VELNOR_WFX.wfx" ls /Work))" \
  "the installed velnor_host lists the notes named in the installed settings file"

cp "$config" "$work/after-first"
run_make install >"$work/install-2.log" 2>&1
check "$([ $? -eq 0 ] && echo ok)" "make install again"
check "$(verdict cmp "$config" "$work/after-first")" "the second install leaves the configuration as the first left it"
check "$([ "$(backups_of "$config")" = "1 $backup" ] && cmp -s "$backup" "$fixture" && echo ok)" \
  "and makes no second backup"
check "$(verdict grep -q "notes=$root/examples/example.adr" "$prefix/VELNOR_WFX.ini")" "and keeps the user's settings file"
check "$(verdict grep -q 'add the line size=bytes under \[main\]' "$work/install-2.log")" \
  "and, as it has no size=bytes, says how to add it"

# --- A Double Commander with this configuration is open ---
cp /bin/sleep "$work/doublecmd"
"$work/doublecmd" 60 &
fake_dc=$!
run_make uninstall >"$work/refused.log" 2>&1
check "$([ $? -ne 0 ] && grep -q 'Double Commander is running' "$work/refused.log" && echo ok)" \
  "make uninstall refuses while Double Commander runs"
check "$(verdict cmp "$config" "$work/after-first")" "and leaves the configuration alone"
kill "$fake_dc"
wait "$fake_dc" 2>/dev/null
fake_dc=

# --- Uninstalled, with the left tab showing the plugin's column set ---
# Double Commander keeps the set a tab shows across restarts, by name.
python3 - "$config" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
left = text.index("<Left>")
chosen = text.index("<ColumnsSet>Default</ColumnsSet>", left)
text = text[:chosen] + "<ColumnsSet>Velnor</ColumnsSet>" + text[chosen + len("<ColumnsSet>Default</ColumnsSet>"):]
open(path, "w", encoding="utf-8").write(text)
PY
check "$(verdict grep -q '<ColumnsSet>Velnor</ColumnsSet>' "$config")" "the left tab shows the column set Velnor"
run_make uninstall >"$work/uninstall.log" 2>&1
check "$([ $? -eq 0 ] && echo ok)" "make uninstall"
check "$(verdict cmp "$config" "$fixture")" \
  "the configuration is the file it was before the install, the left tab back at the set Default"
check "$([ "$(backups_of "$config")" = "1 $backup" ] && cmp -s "$backup" "$fixture" && echo ok)" \
  "one backup stays: the file before the install"
check "$([ ! -e "$home/.local/bin/velnor_host" ] && [ ! -e "$home/.local/bin/velnor" ] && [ ! -e "$prefix/VELNOR_WFX.wfx" ] &&
  [ ! -e "$prefix/velnor_host" ] && echo ok)" \
  "the library, velnor_host and its links are gone"
check "$([ -f "$prefix/VELNOR_WFX.ini" ] && grep -q 'kept your settings file' "$work/uninstall.log" && echo ok)" \
  "the edited settings file stays, and the run says so"

# --- Installed and uninstalled again ---
run_make install >"$work/install-3.log" 2>&1 && run_make uninstall >"$work/uninstall-2.log" 2>&1
check "$([ $? -eq 0 ] && echo ok)" "make install and make uninstall once more"
check "$(verdict cmp "$config" "$fixture")" "the configuration is the file it was"
check "$([ "$(backups_of "$config")" = "1 $backup" ] && cmp -s "$backup" "$fixture" && echo ok)" \
  "and the one backup is still the file before the first install"

# --- Another configuration folder, with an older registration by hand and no column sets ---
other=$work/other-config
mkdir -p "$other"
cat >"$other/doublecmd.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<doublecmd>
  <Plugins>
    <WfxPlugins>
      <WfxPlugin Enabled="True">
        <Name>Velnor</Name>
        <Path>/home/you/Downloads/VELNOR_WFX.wfx</Path>
      </WfxPlugin>
    </WfxPlugins>
  </Plugins>
</doublecmd>
EOF
# Earlier versions kept one dated backup per run; the oldest is the file
# before the first install.
printf 'before the first install\n' >"$other/doublecmd.xml.velnor-backup-20240105-093000"
printf 'second run\n' >"$other/doublecmd.xml.velnor-backup-20240105-093000-2"
printf 'third run\n' >"$other/doublecmd.xml.velnor-backup-20240212-170405"
printf 'not a backup of ours\n' >"$other/doublecmd.xml.velnor-backup-notes.txt"
DC_CONFIG_DIR=$other run_make install >"$work/install-other.log" 2>&1
check "$([ $? -eq 0 ] && echo ok)" "make install DC_CONFIG_DIR=..."
check "$([ "$(ls "$other" | grep -c velnor-backup)" -eq 2 ] &&
  [ "$(cat "$other/doublecmd.xml.velnor-backup")" = "before the first install" ] &&
  [ -f "$other/doublecmd.xml.velnor-backup-notes.txt" ] && echo ok)" \
  "of the dated backups the oldest stays, as the one backup; other files stay"
inspect "$other/doublecmd.xml" "$prefix/VELNOR_WFX.wfx" >"$work/inspected"
check "$(verdict grep -qx 'plugins 1 True' "$work/inspected")" "the registration by hand now names the installed library"
check "$(verdict grep -qxF "$wanted_titles" "$work/inspected")" "the column set is there"
check "$(verdict grep -qx 'general Default' "$work/inspected")" "beside Double Commander's own default column set"
check "$(verdict cmp "$config" "$fixture")" "the default configuration is not touched"
echo
[ $failures -eq 0 ] && echo "install test: passed" || { echo "install test: $failures check(s) failed"; exit 1; }
