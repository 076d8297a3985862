#!/usr/bin/env bash
# Installs what the build and the tests need on Debian; does nothing when
# everything is already there. Needs root only when something is missing.
set -euo pipefail

# `setup.sh fuzz` installs what fuzzing needs instead: clang and its
# libFuzzer and sanitizer runtimes.
case ${1:-} in
  "")
    packages=(
      cmake make g++ googletest libgtest-dev
      g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
      wine64 xvfb xauth
    ) ;;
  fuzz) packages=(cmake make clang-14 libclang-rt-14-dev) ;;
  *) echo "usage: setup.sh [fuzz]" >&2; exit 2 ;;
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
