#!/usr/bin/env bash
# Checks of how the test scripts start Windows programs (scripts/wine-env.sh):
# a start that Wine failed is tried again and told, and nothing else is; and
# the server the scripts use stays up between programs, also when a plain
# wine call had started one before.
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/wine-env.sh
failures=0
fail() { echo "wine start: $*"; failures=$((failures + 1)); }
work=$PWD/build/wine-start
rm -rf "$work" && mkdir -p "$work"

# A stand-in for Wine that answers each try in turn with the next entry of
# $work/script: "exit CODE [TEXT]" prints TEXT (when given) and exits with
# CODE; "echo" prints its standard input, as a program that ran would.
cat >"$work/fake-wine" <<'FAKE'
#!/usr/bin/env bash
tries=$(cat "$FAKE_DIR/tries" 2>/dev/null || echo 0)
echo $((tries + 1)) >"$FAKE_DIR/tries"
read -r action code text < <(sed -n "$((tries + 1))p" "$FAKE_DIR/script")
case $action in
  echo) echo "ran: $(cat)"; exit 0 ;;
  exit) [ -n "$text" ] && echo "$text"; exit "$code" ;;
esac
FAKE
chmod +x "$work/fake-wine"

# case name | the answers of the tries | the exit code wine_run must give |
# the tries it must make | the retries it must tell
cases=(
  "silent exit 1, then a run|exit 1;echo|0|2|1"
  "silent exit 131 twice, then a run|exit 131;exit 131;echo|0|3|2"
  "Wine's own text only, exit 53|exit 53 wine: failed to open \"velnor_host.exe\": c0000135;echo|0|2|1"
  "silent on every try|exit 1;exit 1;exit 1;echo|1|3|2"
  "the program's own failure|exit 1 not found: \\Work\\Nothing.txt;echo|1|1|0"
  "a run that prints nothing|exit 0;echo|0|1|0"
)
# wine_start_server after each retry would start a real server: not here
wine_start_server() { :; }
for entry in "${cases[@]}"; do
  IFS='|' read -r name answers code tries retries <<<"$entry"
  rm -f "$work/tries" "$work/notices"
  tr ';' '\n' <<<"$answers" >"$work/script"
  echo "input line" >"$work/input"
  FAKE_DIR=$work wine=$work/fake-wine wine_input=$work/input wine_retry_log=$work/notices wine_notices=3 \
    wine_run "$work/output" program.exe 3>/dev/null
  got=$?
  [ "$got" = "$code" ] || fail "$name: exit $got, not $code"
  [ "$(cat "$work/tries")" = "$tries" ] || fail "$name: $(cat "$work/tries") tries, not $tries"
  told=$(grep -c 'trying again, try' "$work/notices" 2>/dev/null)
  [ "${told:-0}" = "$retries" ] || fail "$name: ${told:-0} retries told, not $retries"
  if [[ $answers == *echo ]] && [ "$code" = 0 ] && [ "$tries" -gt 1 ]; then
    grep -qx 'ran: input line' "$work/output" || fail "$name: the last try did not get the input"
  fi
done
unset -f wine_start_server
source scripts/wine-env.sh

# A server that a plain wine call started stops 3 s after its last program;
# the one wine_start_server leaves must outlast that (`wineserver -p` then
# finds it running, and exits 2). A persistent server is left running.
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
"$wine" cmd /c exit >/dev/null 2>&1
wine_start_server
sleep 6
wineserver -p 2>/dev/null
[ $? -eq 2 ] || fail "the server stopped between programs"

[ $failures -eq 0 ] && echo "wine start: all checks passed"
exit $((failures > 0))
