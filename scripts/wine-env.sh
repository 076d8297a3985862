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

# --- A persistent server, and programs that Wine failed to start ---
#
# A wineserver that a plain wine call starts stops 3 s after its last
# program ends, and kills the programs that start while it stops: they end
# at once, with exit code 1 (or 0, or by a signal), having printed nothing.
# `wineserver -p` makes a persistent one only when none is running: with one
# running, it exits 2 and changes nothing. wine_start_server makes sure the
# server is a persistent one of our own start, replacing one that runs.
wine_start_server() {
  # Status read without tripping a caller's set -e: 2 is the answer, not a failure.
  local status=0
  wineserver -p 2>/dev/null || status=$?
  [ "$status" -ne 2 ] && return
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wineserver -p
}

# Wine may still fail to start a program under load: the program then ends
# with a non-zero exit code before it runs a line of its own, and prints
# nothing, or nothing but Wine's own complaints. The programs run here
# (velnor_host, the unit tests) print a reason on every failure of their
# own, so such a run is a start that failed, never a result of the program.
# wine_run tries such a start again, wine_tries times in all, and tells
# each retry on the descriptor wine_notices (standard error by default);
# every other run is the program's, and is never repeated. Each notice is
# also added to the file $wine_retry_log when it is set.
wine_tries=3
wine_notices=2
wine_own_text='^(wine: |wine client error|wineserver: |Protocol error|[0-9a-f]{4}:(err|fixme|warn):)'

# True when a run that exited with code $1 and printed the file $2 was a
# start that Wine failed.
wine_did_not_start() {
  [ "$1" -ne 0 ] && ! grep -qvE "$wine_own_text" "$2"
}

wine_notice() {
  echo "$1" >&"$wine_notices"
  [ -z "${wine_retry_log:-}" ] || echo "$1" >>"$wine_retry_log"
}

# wine_run LOG PROGRAM [ARGUMENTS]: PROGRAM under Wine, its standard output
# and error into the file LOG, its standard input the file $wine_input (or
# /dev/null) on every try. Returns the program's exit code.
wine_run() {
  local log=$1 try code
  shift
  for ((try = 1; ; try++)); do
    "$wine" "$@" <"${wine_input:-/dev/null}" >"$log" 2>&1
    code=$?
    wine_did_not_start "$code" "$log" || return "$code"
    if [ "$try" -ge "$wine_tries" ]; then
      wine_notice "wine: Wine did not start ${1##*[/\\]} in $try tries (exit $code); not trying again"
      return "$code"
    fi
    wine_notice "wine: Wine did not start ${1##*[/\\]} (exit $code, $(wc -l <"$log") lines of Wine's own output): trying again, try $((try + 1)) of $wine_tries"
    sleep 1
    wine_start_server  # a fresh one: the server that failed the start may be on its way out
  done
}
