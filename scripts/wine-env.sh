# Sourced by the scripts that run Windows programs under Wine: one prefix in
# build/, no debug chatter, no Mono or Gecko installers, and UTF-8 locales of
# our own for Wine's Unix side (arguments and file names), so that nothing on
# the system needs changing. The ANSI code page itself follows LC_ALL.
velnor_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$velnor_root/build/wine-prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
export LOCPATH=$velnor_root/build/locales
wine=/usr/lib/wine/wine64
mkdir -p "$WINEPREFIX" "$LOCPATH"
for velnor_locale in en_US ru_RU ja_JP; do
  [ -d "$LOCPATH/$velnor_locale.UTF-8" ] ||
    localedef -i "$velnor_locale" -f UTF-8 "$LOCPATH/$velnor_locale.UTF-8" 2>/dev/null ||
    echo "wine-env: cannot build the $velnor_locale.UTF-8 locale" >&2
done
