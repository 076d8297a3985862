#!/usr/bin/env bash
# Installs the built Linux plugin for the current user, or takes it out again
# (--uninstall). `make install` builds the plugin and velnor_host first.
#   PREFIX         where the library, velnor_host, the settings file and the
#                  readme go (default ~/.local/share/velnor)
#   BINDIR         where the links `velnor` (the terminal command) and
#                  velnor_host go (default ~/.local/bin)
#   DC_CONFIG_DIR  Double Commander's configuration folder (default
#                  ${XDG_CONFIG_HOME:-~/.config}/doublecmd)
# In DC_CONFIG_DIR/doublecmd.xml it registers the plugin as "Velnor" and a
# column set "Velnor" for its file system (scripts/dc-config.py); the
# uninstall takes both out and points tabs that showed that set at the
# default set. doublecmd.xml.velnor-backup beside it keeps the file as it was
# before the first install. Double Commander writes that file when it
# closes, so neither step runs while a Double Commander with that
# configuration is open.
set -euo pipefail
cd "$(dirname "$0")/.."
action=install
case "${1:-}" in
  "") ;;
  --uninstall) action=uninstall ;;
  *) echo "usage: scripts/install.sh [--uninstall]" >&2; exit 2 ;;
esac

fail() { echo "$action: $*" >&2; exit 1; }
absolute() { realpath -m -- "$1"; }

default_config_dir=$(absolute "${XDG_CONFIG_HOME:-$HOME/.config}/doublecmd")
prefix=$(absolute "${PREFIX:-$HOME/.local/share/velnor}")
bindir=$(absolute "${BINDIR:-$HOME/.local/bin}")
config_dir=$(absolute "${DC_CONFIG_DIR:-$default_config_dir}")
config=$config_dir/doublecmd.xml
library=$prefix/VELNOR_WFX.wfx
host=$prefix/velnor_host
link=$bindir/velnor_host
command_link=$bindir/velnor
python=$(command -v python3) || fail "python3 is needed to edit $config (Debian: apt-get install python3)"

# The configuration folder of a running Double Commander: its --config-dir,
# or the default one.
config_dir_of() {
  local word next= dir=$default_config_dir
  while IFS= read -r -d '' word; do
    case $word in
      --config-dir=*) dir=${word#--config-dir=} ;;
    esac
    [ "$next" = yes ] && dir=$word
    next=no
    [ "$word" = --config-dir ] && next=yes
  done <"/proc/$1/cmdline"
  absolute "$dir"
}

# Refuses while a Double Commander of this user runs with this configuration.
refuse_while_running() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(cat "$process/comm" 2>/dev/null)" = doublecmd ] || continue
    [ "$(stat -c %u "$process" 2>/dev/null)" = "$(id -u)" ] || continue
    [ "$(config_dir_of "${process#/proc/}" 2>/dev/null)" = "$config_dir" ] || continue
    fail "Double Commander is running (process ${process#/proc/}) with the configuration in $config_dir." \
      "It writes that configuration when it closes, which would undo this. Close it, then run make $action again."
  done
}

install_files() {
  [ -f build/native/VELNOR_WFX.wfx ] && [ -f build/native/velnor_host ] ||
    fail "build/native has no plugin; run make install, which builds it"
  mkdir -p "$prefix" "$bindir"
  # Users need no symbols of ours.
  install -s -m 644 build/native/VELNOR_WFX.wfx "$library"
  install -s -m 755 build/native/velnor_host "$host"
  install -m 644 dist-files/linux/README.txt "$prefix/README.txt"
  if [ -e "$prefix/VELNOR_WFX.ini" ]; then
    echo "install: kept the settings file $prefix/VELNOR_WFX.ini"
    grep -qiE '^[[:space:]]*size[[:space:]]*=[[:space:]]*"?bytes"?[[:space:]]*$' "$prefix/VELNOR_WFX.ini" ||
      echo "install: for note sizes that Double Commander adds up right (the bytes of each copy), add the line" \
        "size=bytes under [main] in it"
  else
    install -m 644 dist-files/linux/VELNOR_WFX.ini "$prefix/VELNOR_WFX.ini"
  fi
  # Started through the link named velnor, the program loads the library
  # beside the file the link leads to.
  local each
  for each in "$link" "$command_link"; do
    if [ -e "$each" ] && [ ! -L "$each" ]; then
      echo "install: $each is a file of its own; left as it is (velnor_host is $host)" >&2
    else
      ln -sfn "$host" "$each"
    fi
  done
}

remove_files() {
  local each
  for each in "$link" "$command_link"; do
    [ -L "$each" ] && [ "$(readlink "$each")" = "$host" ] && rm -f "$each"
  done
  rm -f "$library" "$host" "$prefix/README.txt"
  if [ -f "$prefix/VELNOR_WFX.ini" ]; then
    if cmp -s "$prefix/VELNOR_WFX.ini" dist-files/linux/VELNOR_WFX.ini; then
      rm -f "$prefix/VELNOR_WFX.ini"
    else
      echo "uninstall: kept your settings file $prefix/VELNOR_WFX.ini"
    fi
  fi
  rmdir "$prefix" 2>/dev/null || true
}

refuse_while_running
if [ $action = install ]; then
  install_files
  "$python" scripts/dc-config.py register "$config" "$library"
  echo "install: the plugin is in $prefix; the terminal command velnor (try: velnor --help) and velnor_host" \
    "are linked from $bindir"
  case ":$PATH:" in *":$bindir:"*) ;; *) echo "install: $bindir is not on your PATH" ;; esac
  echo "install: in Double Commander, open \"Velnor\" with the \"//\" button; its columns are the column set"
  echo "install: \"Velnor\", offered in the menu of the column headers (right click) in the plugin's panels"
else
  "$python" scripts/dc-config.py unregister "$config" "$library"
  remove_files
  echo "uninstall: the plugin is taken out of $prefix and $config"
fi
