#!/usr/bin/env bash
# scripts/web.sh asked for its usage prints it and builds nothing; a wrong
# argument gives the usage on standard error, status 2, and builds nothing.
# The programs it would run are stand-ins here that only note their call.
# Usage: web_script_test.sh WEB_SH
set -euo pipefail
web_sh=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in emcc emcmake cmake node python3 chromium x-www-browser firefox apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 1\n' "$program" "$work" > "$work/bin/$program"
    chmod +x "$work/bin/$program"
done
export PATH="$work/bin:$PATH"

fail() {
    echo "web_script_test: $*" >&2
    exit 1
}

run() {
    rm -f "$work/calls"
    status=0
    timeout 20 bash "$web_sh" "$@" > "$work/out" 2> "$work/err" || status=$?
    [ ! -e "$work/calls" ] || fail "web.sh $* ran: $(cat "$work/calls")"
}

for ask in --help -h; do
    run "$ask"
    [ "$status" -eq 0 ] || fail "web.sh $ask ended with status $status: $(cat "$work/err")"
    grep -q '^usage: .*web.sh' "$work/out" || fail "web.sh $ask printed no usage: $(cat "$work/out")"
    grep -q -- '--build-only' "$work/out" || fail "web.sh $ask does not tell of --build-only"
    [ ! -s "$work/err" ] || fail "web.sh $ask wrote to standard error: $(cat "$work/err")"
done

for wrong in --bogus 80x "8012 9000" "--build-only a b"; do
    # shellcheck disable=SC2086
    run $wrong
    [ "$status" -eq 2 ] || fail "web.sh $wrong ended with status $status"
    grep -q '^usage: .*web.sh' "$work/err" || fail "web.sh $wrong gave no usage: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "web.sh $wrong wrote to standard output: $(cat "$work/out")"
done
echo "web_script_test: the usage is printed and nothing is built"
