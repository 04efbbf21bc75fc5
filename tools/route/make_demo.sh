#!/usr/bin/env bash
# Makes the demo of the default rounds: the autopilot finds a route through
# round 0 into round 1 and records its game, the game plays the script and
# replays the recording, both giving one trace, and the script, the recording
# and the trace go to tests/demo/. Usage: make_demo.sh BUILD_DIR [SEED] [OPTIONS...]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
seed=${2:-5}
shift $(( $# > 1 ? 2 : 1 ))
options=("$@")
[ ${#options[@]} -eq 0 ] && options=(-d1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/data" "$work/route"
cp -r "$top/data" "$work/replay"
rm -f "$work"/*/hiscores.dat
(cd "$work/route" && NIDREL_RECORD="$work/demo.rec" "$build/tools/nidrel-route" "$seed" 1 "$work/demo.script" "${options[@]}")
(cd "$work/replay" && NIDREL_VIDEO=headless NIDREL_SEED="$seed" NIDREL_SCRIPT="$work/demo.script" \
    NIDREL_TRACE="$work/demo.trace" "$build/nidrel" "${options[@]}")
(cd "$work/replay" && NIDREL_VIDEO=headless NIDREL_REPLAY="$work/demo.rec" \
    NIDREL_TRACE="$work/replayed.trace" "$build/nidrel")
grep -q ' goal ' "$work/demo.trace" || { echo "make_demo: the replay reached no goal" >&2; exit 1; }
cmp -s "$work/demo.trace" "$work/replayed.trace" || { echo "make_demo: the recording replays another game" >&2; exit 1; }
cp "$work/demo.script" "$work/demo.rec" "$work/demo.trace" "$top/tests/demo/"
echo "tests/demo/ updated: $(grep -c '^key' "$work/demo.script") keys, $(wc -l < "$work/demo.trace") trace lines"
