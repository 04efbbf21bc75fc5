#!/usr/bin/env bash
# Fails when an include in src/ runs the wrong way: each folder may include
# only its own and the folders below it,
#   platform <- core <- gamedata <- screens <- play <- frame,
# and only the platform layer may include SDL or the system's own headers.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
layers=(platform core gamedata screens play frame)
rank() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}
faults=0
for file in "$src"/*/*.cpp "$src"/*/*.h; do
    folder=$(basename "$(dirname "$file")")
    own=$(rank "$folder")
    if [ "$own" -lt 0 ]; then
        echo "$file: a folder outside the layers"
        faults=$((faults + 1))
        continue
    fi
    while IFS=: read -r line text; do
        target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<< "$text")
        if [ "$(rank "$target")" -lt 0 ] || [ "$(rank "$target")" -gt "$own" ]; then
            echo "$file:$line: $folder includes $target"
            faults=$((faults + 1))
        fi
    done < <(grep -nE '^#include "[a-z_]+/' "$file" || true)
    if [ "$folder" != platform ]; then
        while IFS=: read -r line text; do
            echo "$file:$line: game code includes a system header: $text"
            faults=$((faults + 1))
        done < <(grep -nE '^#include <(SDL|unistd|fcntl|sys/|dirent|signal\.h|poll|png)' "$file" || true)
    fi
done
if [ "$faults" -gt 0 ]; then
    echo "check-includes: $faults include(s) run the wrong way"
    exit 1
fi
echo "check-includes: every include runs one way"
