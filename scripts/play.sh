#!/usr/bin/env bash
# Installs what building and playing need (where missing), builds, and
# starts the game on the default rounds in data/. Arguments are passed to the
# game (for example -d4 -w10).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-debian.sh" --play
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j "$(nproc)"
cd "$top/data"
exec "$top/build/nidrel" "$@"
