#!/usr/bin/env bash
# Packs the built plugin for users: dist/velnor-wfx-VERSION.zip, which Total
# Commander offers to install when the user opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(cat VERSION)
stage=build/dist/velnor-wfx-$version
rm -rf "$stage" && mkdir -p "$stage" dist
cp build/win32/VELNOR_WFX.wfx build/win64/VELNOR_WFX.wfx64 dist-files/* "$stage/"
# Windows users read these with Notepad: CR LF line ends.
for text in "$stage"/*.inf "$stage"/*.ini "$stage"/*.txt; do sed -i 's/\r*$/\r/' "$text"; done
zip=$PWD/dist/velnor-wfx-$version.zip
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip -- *)
echo "dist: $zip"
cmake -E tar tf "$zip"
