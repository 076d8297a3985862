#!/usr/bin/env bash
# Shows the built 64-bit plugin at work on examples/example.adr: velnor_host
# loads it under Wine as the file manager would, lists the tree, copies one
# note, shows its properties box and its content fields. Runs under a
# virtual display, so no screen is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$PWD/build/demo
rm -rf "$work" && mkdir -p "$work"
cp build/win64/VELNOR_WFX.wfx64 build/win64/velnor_host.exe examples/example.adr "$work/"
printf '[main]\r\nnotes=example.adr\r\n' >"$work/VELNOR_WFX.ini"  # beside the plugin

source scripts/wine-env.sh
export LC_ALL=en_US.UTF-8 TZ=UTC

cat >"$work/session.sh" <<'SESSION'
set -e
run() { echo; echo "\$ velnor_host VELNOR_WFX.wfx64 $*"; /usr/lib/wine/wine64 velnor_host.exe VELNOR_WFX.wfx64 "$@"; }
wineserver -p
# The first start creates the Wine prefix and says so at length: its
# messages are shown only when it fails.
if ! /usr/lib/wine/wine64 cmd /c exit >wine-start.log 2>&1; then
  echo "Wine did not start:"
  cat wine-start.log
  exit 1
fi
run ls -R '\'
run get '\Work\Shopping.txt' Shopping.txt
echo "--- Shopping.txt:"; cat Shopping.txt | tr -d '\r'
run props '\Work\Shopping.txt'
run fields '\Work\Ideas\Plugin for notes.txt'
wineserver -k
SESSION
echo "Velnor demo: examples/example.adr through the 64-bit plugin under Wine"
echo "(the first run creates a Wine prefix, which takes a few seconds)"
wineserver -k 2>/dev/null || true
(cd "$work" && xvfb-run -a bash session.sh)
