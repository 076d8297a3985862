#!/usr/bin/env bash
# Installs what the build and the tests need on Debian; does nothing when
# everything is already there. Needs root only when something is missing.
#   scripts/setup.sh        what `make demo` and `make test` need (python3-yaml
#                           reads copied notes' front matter back; patch
#                           makes the expected e2e transcripts kept as
#                           differences)
#   scripts/setup.sh bench  what `make bench` needs: the native build,
#                           Google Benchmark, gnuplot and python3 (for the
#                           exporter the plugin is measured against)
#   scripts/setup.sh dc     what `make test-dc` needs: the native build,
#                           Double Commander, a virtual display, xdotool,
#                           xclip, ImageMagick, fonts for CJK names and the
#                           locale sources (the run shows dates as en_US does)
#   scripts/setup.sh fuzz   what `make fuzz` needs: clang with libFuzzer and
#                           the sanitizer runtimes
#   scripts/setup.sh install  what `make install` needs: the native build and
#                           python3 (its XML library edits Double Commander's
#                           configuration)
set -euo pipefail

native=(cmake make g++ googletest libgtest-dev)
case "${1:-}" in
  "")
    packages=(
      "${native[@]}"
      g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
      wine64 xvfb xauth locales python3 python3-yaml patch
    )
    ;;
  bench) packages=("${native[@]}" libbenchmark-dev gnuplot-nox python3) ;;
  dc) packages=("${native[@]}" doublecmd-gtk xvfb xauth xdotool xclip imagemagick fonts-noto-cjk locales python3 tesseract-ocr) ;;
  install) packages=("${native[@]}" python3) ;;
  fuzz) packages=(cmake make clang-14 libclang-rt-14-dev) ;;
  *)
    echo "usage: scripts/setup.sh [bench|dc|fuzz|install]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
