#!/usr/bin/env bash
# What watching a replay in a window costs: replays a recording under Xvfb
# at its recorded pace and prints the wall time and the game's CPU time (user
# and system, its threads included), the median of RUNS replays; a second
# build dir is measured in turn with the first, for a side by side figure.
# Usage: replay_measure.sh BUILD_DIR [OTHER_BUILD_DIR] [RECORDING] [RUNS]
# A BUILD_DIR holds nidrel; RECORDING defaults to tests/demo/window.rec.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builds=("$(realpath "$1")")
if [ $# -ge 2 ] && [ -d "$2" ]; then builds+=("$(realpath "$2")"); shift; fi
recording=$(realpath "${2:-$top/tests/demo/window.rec}")
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/data" "$work/data"
rm -f "$work/data/hiscores.dat"
unset NIDREL_VIDEO NIDREL_SHOT NIDREL_TIME_LIMIT NIDREL_FULLSCREEN NIDREL_TRACE NIDREL_SEED NIDREL_SCRIPT

# One replay inside the X session; /usr/bin/time counts the game alone.
measure() {
    (cd "$work/data" && NIDREL_REPLAY="$recording" xvfb-run -a -s "-screen 0 1280x1024x24" \
        /usr/bin/time -f "%e %U %S" -o "$work/time" "$1/nidrel" > /dev/null 2>&1) || true
    awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time"
}

for ((run = 0; run < runs; ++run)); do
    for ((b = 0; b < ${#builds[@]}; ++b)); do measure "${builds[b]}" >> "$work/build$b"; done
done
printf '| build | replay wall (median) | CPU (median) | CPU share |\n|---|---|---|---|\n'
for ((b = 0; b < ${#builds[@]}; ++b)); do
    sort -n -k2 "$work/build$b" | awk -v name="${builds[b]}" -v n="$runs" \
        'NR == int((n + 1) / 2) { printf "| %s | %.2f s | %.2f s | %.1f %% |\n", name, $1, $2, 100 * $2 / $1 }'
done
