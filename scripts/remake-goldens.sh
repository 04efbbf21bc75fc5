#!/usr/bin/env bash
# Remakes every golden file of the tests after a change of the rounds'
# content: the demo (tests/demo/demo.script, demo.rec, demo.trace: the
# autopilot's route through round 0 into round 1, recorded and replayed) and
# the window recording (tests/demo/window.rec, window.trace: a game played by
# key events in a real window under Xvfb). Builds a Release build with the
# tools into BUILD_DIR (default build-rel) first. Then says what changed.
#   scripts/remake-goldens.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  -h | --help) sed -n '2,8p' "$0"; exit 0 ;;
esac
build=${1:-$top/build-rel}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DNIDREL_TOOLS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target nidrel nidrel-tool nidrel-route >/dev/null
"$top/tools/route/make_demo.sh" "$build"
"$top/tests/record_window_test.sh" "$build/nidrel" "$build/tools/nidrel-tool" "$top" --make-demo
if command -v git >/dev/null && git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$top" status --short -- tests/demo
fi
