#!/usr/bin/env bash
# The room editor in a real window under Xvfb, driven by real mouse and key
# events: take a piece from the art page, put it twice, drag one copy away,
# undo the drag, nudge that copy with Shift+Right, take the same rectangle
# again and put a third copy, type a title, play the room with F5 and come
# back with Escape, save. Then a file changed
# on disk is only overwritten by a second Ctrl+S, and an unsaved change needs
# a second Escape to leave.
# Usage: editor_window_test.sh NIDREL_TOOL SOURCE_DIR
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_needs.sh
. "$here/window_needs.sh"
window_needs editor_window_test "$source_dir" xvfb-run xdotool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inside the X session. The window shows the page at scale 2: page pixel
# (x, y) is window pixel (2x, 2y).
cat > "$work/drive" <<'DRIVE'
#!/usr/bin/env bash
set -u
"$@" &
tool=$!
log() { echo "$*" >> ../steps; }
window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' 2> /dev/null | head -n 1)
if [ -z "$window" ]; then
    log "no window"
    wait "$tool"
    exit
fi
xdotool windowfocus --sync "$window" 2> /dev/null || true
at() { xdotool mousemove --window "$window" $(( $1 * 2 )) $(( $2 * 2 )); }
pause() { sleep 0.4; }
# Waits up to 20 seconds for 20.0 to hold something other than $1.
written() {
    for _ in $(seq 200); do
        [ -f 20.0 ] && [ "$(cat 20.0)" != "$1" ] && return
        sleep 0.1
    done
}
pause
xdotool key Tab; pause
at 10 130; xdotool mousedown 1; at 20 140; at 41 161; pause; xdotool mouseup 1; pause
at 100 100; xdotool click 1; pause
at 200 100; xdotool click 1; pause
at 105 105; xdotool mousedown 1; at 130 150; at 155 205; pause; xdotool mouseup 1; pause
xdotool key ctrl+z; pause
xdotool key shift+Right; pause
# The same rectangle taken again picks its piece: a third copy of it, no
# second piece. T then types a new title over the old one.
xdotool key Tab; pause
at 10 130; xdotool mousedown 1; at 20 140; at 41 161; pause; xdotool mouseup 1; pause
at 300 300; xdotool click 1; pause
xdotool key t; pause; xdotool type Hall; xdotool key Return; pause
# Play the room and come back: nothing of the edits is lost.
# An Escape that comes before the room is shown is dropped with the keys
# waiting then; a second one in the editor only asks about leaving.
xdotool key F5; sleep 1.5
xdotool key Escape; sleep 1
xdotool key Escape; sleep 0.5
xdotool key ctrl+s; written ""
cp 20.0 ../saved
# Changed on disk: one Ctrl+S keeps that file, the second overwrites it.
echo "changed elsewhere" > 20.0
xdotool key ctrl+s; sleep 1
cp 20.0 ../after-one
xdotool key ctrl+s; written "changed elsewhere"
cp 20.0 ../after-two
# An unsaved change: the first Escape stays, the second leaves.
xdotool key minus; pause
xdotool key Escape; sleep 1
kill -0 "$tool" 2> /dev/null && log "open after one escape"
xdotool key Escape
wait "$tool"
log "status $?"
DRIVE
chmod +x "$work/drive"

# shellcheck source=window_env.sh
. "$here/window_env.sh"
export NIDREL_SCALE=2

fail() {
    echo "editor_window_test ($present): $*" >&2
    echo "--- steps:" >&2
    cat "$work/steps" >&2 2> /dev/null || true
    echo "--- standard error:" >&2
    cat "$work/err" >&2
    exit 1
}

# Both ways the window presents: its surface and SDL's renderer.
for present in surface renderer; do
    rm -rf "$work/data" "$work/steps" "$work/saved" "$work/after-one" "$work/after-two"
    cp -r "$data" "$work/data"
    rm -f "$work/data/20.0"
    if [ "$present" = renderer ]; then export NIDREL_PRESENT=renderer; else unset NIDREL_PRESENT; fi
    status=0
    (cd "$work/data" && timeout 120 xvfb-run -a -s "-screen 0 1400x1100x24" \
        "$work/drive" "${preload[@]}" "$binary" edit 0 20) > "$work/out" 2> "$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qx 'open after one escape' "$work/steps" || fail "one Escape left with an unsaved change"
    grep -qx 'status 0' "$work/steps" || fail "the editor did not end with status 0"
    [ -f "$work/saved" ] || fail "nothing was saved"
    # The title typed and sixteen colour lines of a new room, then the piece.
    [ "$(head -n 1 "$work/saved")" = "Hall" ] || fail "title line: $(head -n 1 "$work/saved")"
    [ "$(sed -n '2,17p' "$work/saved" | grep -cE '^[0-9]+ [0-9]+ [0-9]+$')" -eq 16 ] ||
        fail "the colour lines are not 16 triples"
    expected=$'10 130 41 161\n108 100\n300 300\n200 100\n-1 -1'
    pieces=$(sed -n '18,$p' "$work/saved")
    [ "$pieces" = "$expected" ] || fail "saved pieces:"$'\n'"$pieces"$'\n'"expected:"$'\n'"$expected"
    [ "$(cat "$work/after-one")" = "changed elsewhere" ] || fail "one Ctrl+S overwrote a file changed on disk"
    cmp -s "$work/saved" "$work/after-two" || fail "the second Ctrl+S did not write the room"
    cmp -s "$work/saved" "$work/data/20.0" || fail "leaving without saving changed the file"
done
echo "editor_window_test: passed"
