#!/usr/bin/env bash
# Fails when an include runs the wrong way. In src/ each layer may include
# only its own folder and the ones below it:
#   platform <- drivers <- harness
#   platform <- core <- gamedata <- screens <- play <- authoring
#   frame: all but authoring (it picks the driver and installs the harness)
# Only platform, drivers and harness include SDL or the system's headers; no
# include climbs out with "../". Then the include graph: no cycle between
# folders, and inside a folder (of src/ or tools/) no four file pairs or more
# that include one another round a cycle (two or three file pairs that call
# each other are fine).
# Usage: check-includes.sh [SOURCE_DIR]
set -euo pipefail
top="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
src="$top/src"

allowed() {
    case "$1" in
        platform) echo "platform" ;;
        drivers) echo "platform drivers" ;;
        harness) echo "platform drivers harness" ;;
        core) echo "platform core" ;;
        gamedata) echo "platform core gamedata" ;;
        screens) echo "platform core gamedata screens" ;;
        play) echo "platform core gamedata screens play" ;;
        authoring) echo "platform core gamedata screens play authoring" ;;
        frame) echo "platform drivers harness core gamedata screens play frame" ;;
        *) echo "" ;;
    esac
}
system_allowed() { case "$1" in platform | drivers | harness) return 0 ;; *) return 1 ;; esac; }

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
    rel=${file#"$src"/}
    folder=${rel%%/*}
    [ "$folder" != "$rel" ] || { fault "$file: a file outside the layers"; continue; }
    ok=$(allowed "$folder")
    [ -n "$ok" ] || { fault "$file: a folder outside the layers"; continue; }
    pair=$(basename "${file%.*}")
    while IFS=: read -r line text; do
        target=$(sed -E 's/^#include "([^"]*)".*/\1/' <<< "$text")
        case "$target" in
            ../* | */../* | ./*) fault "$file:$line: an include that climbs: $target"; continue ;;
        esac
        to=${target%%/*}
        if [ "$to" = "$target" ]; then
            fault "$file:$line: an include without its folder: $target"
            continue
        fi
        if ! grep -qw -- "$to" <<< "$ok"; then
            fault "$file:$line: $folder includes $to"
            continue
        fi
        echo "$folder $to" >> "$edges.folders"
        [ "$to" = "$folder" ] && echo "$folder/$pair $folder/$(basename "${target%.*}")" >> "$edges"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    if ! system_allowed "$folder"; then
        while IFS=: read -r line text; do
            fault "$file:$line: game code includes a system header: $text"
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|emscripten|unistd|fcntl|sys/|dirent|signal\.h|csignal|poll|png|pwd|spawn)' "$file" || true)
    fi
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# The tools' folders: the same rule for their file pairs.
if [ -d "$top/tools" ]; then
    while IFS= read -r file; do
        rel=${file#"$top"/}
        folder=$(dirname "$rel")
        pair=$(basename "${file%.*}")
        while IFS= read -r target; do
            case "$target" in
                ../*) fault "$file: an include that climbs: $target"; continue ;;
            esac
            [ -f "$(dirname "$file")/$target" ] && echo "$folder/$pair $folder/$(basename "${target%.*}")" >> "$edges"
            case "$target" in
                */*) [ -f "$top/tools/$target" ] && echo "tools/${target%/*}/$pair tools/${target%/*}/$(basename "${target%.*}")" >> "$edges" ;;
            esac
        done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/p' "$file")
    done < <(find "$top/tools" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

# Strongly connected components (Tarjan) of a list of edges "FROM TO": each
# component of more than one node printed as "SIZE NODE NODE ...".
components() {
    awk '
        $1 != $2 { next_of[$1] = next_of[$1] " " $2; nodes[$1]; nodes[$2] }
        function visit(v,    list, n, i, w, size, members) {
            index_of[v] = low[v] = ++counter
            stack[++top] = v; on_stack[v] = 1
            n = split(next_of[v], list, " ")
            for (i = 1; i <= n; ++i) {
                w = list[i]
                if (!(w in index_of)) { visit(w); if (low[w] < low[v]) low[v] = low[w] }
                else if (on_stack[w] && index_of[w] < low[v]) low[v] = index_of[w]
            }
            if (low[v] == index_of[v]) {
                size = 0; members = ""
                do { w = stack[top--]; on_stack[w] = 0; ++size; members = members " " w } while (w != v)
                if (size > 1) print size members
            }
        }
        END { for (v in nodes) if (!(v in index_of)) visit(v) }
    '
}

if [ -s "$edges.folders" ]; then
    while read -r size members; do
        fault "an include cycle between folders:$members"
    done < <(sort -u "$edges.folders" | components)
fi
rm -f "$edges.folders"
largest=1
if [ -s "$edges" ]; then
    while read -r size members; do
        [ "$size" -gt "$largest" ] && largest=$size
        [ -n "${SHOW_CYCLES:-}" ] && echo "cycle of $size:$members"
        [ "$size" -ge 4 ] && fault "$size file pairs include one another round a cycle:$members"
    done < <(sort -u "$edges" | components)
fi

if [ "$faults" -gt 0 ]; then
    echo "check-includes: $faults fault(s)"
    exit 1
fi
echo "check-includes: every include runs one way; no folders in a cycle; at most $largest file pairs in one cycle"
