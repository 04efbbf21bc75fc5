#!/usr/bin/env bash
# The worked example of the manual's chapter "Making a round", run exactly as
# written: every line of the chapter that starts with "$" is a command, run in
# order in an empty folder, with the game and its tools on the PATH; each must
# succeed. The transcript is printed. The package test runs it with the
# installed manual and programs (both folders /usr/games) in a fresh home.
# Usage: manual_example_test.sh MANUAL GAME_DIR TOOLS_DIR
set -euo pipefail
manual=$1
game_dir=$(realpath "$2")
tools_dir=$(realpath "$3")

commands=$(awk '
    /^Making a round$/ { inside = 1; next }
    inside && /^[A-Z][a-z]/ && prev ~ /^$/ && /^[A-Z][A-Za-z ]*$/ { getline rule; if (rule ~ /^-+$/) exit }
    inside && /^    \$ / { sub(/^    \$ /, ""); print }
    { prev = $0 }
' "$manual")
[ -n "$commands" ] || { echo "manual_example_test: no commands found in $manual" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in $(env | sed -n 's/^\(NIDREL_[A-Z_]*\)=.*/\1/p'); do unset "$name"; done
export PATH="$tools_dir:$game_dir:$PATH"
cd "$work"
{
    echo "set -euo pipefail"
    echo "$commands" | while IFS= read -r line; do
        printf 'echo %q\n%s\n' "\$ $line" "$line"
    done
} > "$work/example.sh"
if ! bash "$work/example.sh" > "$work/log" 2>&1; then
    echo "manual_example_test: a command of the example failed:" >&2
    cat "$work/log" >&2
    exit 1
fi
for made in myround/room1.png myround/map.png myround/win.script; do
    [ -s "$made" ] || { echo "manual_example_test: the example made no $made" >&2; cat "$work/log" >&2; exit 1; }
done
cat "$work/log"
echo "manual_example_test: $(echo "$commands" | wc -l) commands ran"
