#!/usr/bin/env bash
# Packs the built plugin for users: dist/velnor-wfx-VERSION.zip, which Total
# Commander offers to install when the user opens it, and
# dist/velnor-wfx-VERSION-linux-x86_64.tar.gz for Double Commander on Linux.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(cat VERSION)
mkdir -p dist

stage=build/dist/velnor-wfx-$version
rm -rf "$stage" && mkdir -p "$stage"
cp build/win32/VELNOR_WFX.wfx build/win64/VELNOR_WFX.wfx64 "$stage/"
find dist-files -maxdepth 1 -type f -exec cp -t "$stage" {} +
# Windows users read these with Notepad: CR LF line ends.
for text in "$stage"/*.inf "$stage"/*.ini "$stage"/*.txt; do sed -i 's/\r*$/\r/' "$text"; done
zip=$PWD/dist/velnor-wfx-$version.zip
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip -- *)
echo "dist: $zip"
cmake -E tar tf "$zip"

# The Linux archive unpacks into a folder of its own.
name=velnor-wfx-$version-linux-x86_64
stage=build/dist/$name
rm -rf "$stage" && mkdir -p "$stage"
cp build/native/VELNOR_WFX.wfx build/native/velnor_host dist-files/linux/* "$stage/"
strip --strip-unneeded "$stage/VELNOR_WFX.wfx" "$stage/velnor_host"  # users need no symbols of ours
tarball=$PWD/dist/$name.tar.gz
tar -C build/dist --owner=0 --group=0 --sort=name -czf "$tarball" "$name"
echo "dist: $tarball"
tar -tzvf "$tarball"
