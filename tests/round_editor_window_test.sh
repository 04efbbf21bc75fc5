#!/usr/bin/env bash
# A whole round made in the editor's window under Xvfb with real mouse and
# key events, from `nidrel-tool new` to a game won, no file edited by hand:
# on the round's map three rooms are added (each with room 1's colours and
# edge walls); room 1, picked on the map by its green start frame, gets a
# title, its top, bottom and left doorways closed and its right one linked
# to room 2 both ways; rooms 2 and 3 are reached with Ctrl+PgDn and linked
# on, room 2 down to room 3 and room 3 left to room 4, by typing the room
# behind the doorway; room 4's top doorway is linked to the goal picked on
# the map by its gold frame. Every step is saved with Ctrl+S and waited for
# in the files. The round is played from the editor (Shift+F5) and left with
# Escape. Then check finds nothing, the autopilot wins the round, and the
# game replays its keys headless to the goal.
# Usage: round_editor_window_test.sh NIDREL_TOOL NIDREL_ROUTE NIDREL WINDOW_GRAB SOURCE_DIR
set -euo pipefail

binary=$(realpath "$1")
route=$(realpath "$2")
game=$(realpath "$3")
grab=$(realpath "$4")
source_dir=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window_needs.sh"
window_needs round_editor_window_test "$source_dir" xvfb-run xdotool

work=$(mktemp -d)
# KEEP_WORK=1 keeps the scratch folder for a look after a failure.
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
mkdir "$work/round"

# Inside the X session; the window shows the page at scale 1.
cat > "$work/drive" <<'DRIVE'
#!/usr/bin/env bash
set -u
grab=$1
shift
"$@" &
tool=$!
log() { echo "$*" >> ../steps; }
stop() {
    log "$*"
    "$grab" save "$window" ../failed.png 2> /dev/null
    kill "$tool" 2> /dev/null
    wait "$tool"
    exit 1
}
window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' 2> /dev/null | head -n 1)
[ -n "$window" ] || stop "no window"
xdotool windowfocus --sync "$window" 2> /dev/null || true
at() { xdotool mousemove --window "$window" "$1" "$2"; }
click() { at "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.2; }
# Waits up to 30 seconds for a shell test to hold.
wait_for() {
    for _ in $(seq 300); do
        eval "$1" && return 0
        sleep 0.1
    done
    stop "timed out waiting for: $1"
}
row() { sed -n "$(( $1 + 2 ))p" maze.0; }
# The middle of the largest patch of a colour in the window.
patch_of() { "$grab" find "$window" "$1" 40 2> /dev/null; }
save() { xdotool key ctrl+s; }

# The map: room 1's green start frame shows once it is drawn.
wait_for 'patch_of 46CD64 > /dev/null'
log "map shown"
at 636 476; sleep 0.3
xdotool key a; sleep 0.3; xdotool key a; sleep 0.3; xdotool key a; sleep 0.3
save
wait_for '[ "$(head -n 1 maze.0)" = 5 ] && [ -f 3.0 ] && [ -f 4.0 ] && [ -f 5.0 ]'
log "rooms added"

# Room 1, clicked on the map.
sleep 0.5
start=$(patch_of 46CD64) || stop "no start frame on the map"
click $start
xdotool key t; xdotool type --delay 40 Hall; xdotool key Return; save
wait_for '[ "$(head -n 1 1.0)" = Hall ]'
log "room 1 open"
click 320 8; xdotool key Delete
click 320 452; xdotool key Delete
click 8 225; xdotool key Delete
click 632 225; xdotool type 2; xdotool key Return
save
wait_for '[ "$(row 1)" = "1 1 1 2 1" ] && [ "$(row 2)" = "2 2 2 2 1" ]'
log "room 1 linked"

# Rooms 2 and 3, the next ones with Ctrl+PgDn, and the room behind typed.
xdotool key ctrl+Next; xdotool key t; xdotool type --delay 40 Gallery; xdotool key Return; save
wait_for '[ "$(head -n 1 2.0)" = Gallery ]'
click 320 452; xdotool type 3; xdotool key Return; save
wait_for '[ "$(row 2)" = "2 2 3 2 1" ]'
xdotool key ctrl+Next; xdotool key t; xdotool type --delay 40 Well; xdotool key Return; save
wait_for '[ "$(head -n 1 3.0)" = Well ]'
click 8 225; xdotool type 4; xdotool key Return; save
wait_for '[ "$(row 3)" = "3 2 3 3 4" ]'
log "rooms 2 and 3 linked"

# Room 4: its top doorway leads to the goal, picked on the map.
xdotool key ctrl+Next; xdotool key t; xdotool type --delay 40 Tower; xdotool key Return; save
wait_for '[ "$(head -n 1 4.0)" = Tower ]'
click 320 8; xdotool key m
wait_for 'patch_of F4CC34 > /dev/null'
sleep 0.5
goal=$(patch_of F4CC34) || stop "no goal frame on the map"
log "goal at $goal"
click $goal
save
wait_for '[ "$(row 4)" = "4 5 4 3 4" ]'
log "room 4 linked to the goal"

# The round played from room 1 (Shift+F5), and back with Escape once room 1
# is shown: the room in hand takes a new title.
played() { awk '/ round 0$/ { r = NR } / room 1$/ { if (r && NR > r) ok = 1 } END { exit !ok }' ../editor.trace; }
xdotool key shift+F5
wait_for played
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool key t; xdotool type --delay 40 Spire; xdotool key Return; save
wait_for '[ "$(head -n 1 4.0)" = Spire ]'
log "round played and back"

# Nothing is left unsaved: one Escape leaves.
xdotool key Escape
wait "$tool"
log "status $?"
DRIVE
chmod +x "$work/drive"

. "$here/window_env.sh"

fail() {
    echo "round_editor_window_test: $*" >&2
    echo "--- steps:" >&2
    cat "$work/steps" >&2 2> /dev/null || true
    echo "--- standard error:" >&2
    cat "$work/err" >&2 2> /dev/null || true
    for f in "$work"/round/maze.0 "$work"/round/[0-9].0; do
        [ -f "$f" ] && { echo "--- $f:" >&2; cat "$f" >&2; }
    done
    exit 1
}

cd "$work/round"
"$binary" new 0 > /dev/null || fail "new failed"
status=0
NIDREL_SCALE=1 NIDREL_TRACE="$work/editor.trace" timeout 240 xvfb-run -a -s "-screen 0 1000x800x24" \
    "$work/drive" "$grab" "${preload[@]}" "$binary" edit 0 > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the editor's session failed with status $status"
grep -qx 'status 0' "$work/steps" || fail "the editor did not end with status 0"

expected=$'5\n0 1 1 1 1\n1 1 1 2 1\n2 2 3 2 1\n3 2 3 3 4\n4 5 4 3 4'
[ "$(cat maze.0)" = "$expected" ] || fail "maze.0:"$'\n'"$(cat maze.0)"
for room in 2 3 4; do
    # Room 1's colours and edge walls, not its columns.
    [ "$(sed -n '2,17p' $room.0)" = "$(sed -n '2,17p' 1.0)" ] || fail "$room.0 has other colours than 1.0"
    grep -q '^148 0 195 47$' $room.0 && fail "$room.0 took room 1's columns"
done
[ "$(head -n 1 5.0)" = Goal ] || fail "5.0 is not the goal room of new"
[ "$(head -n 1 4.0)" = Spire ] || fail "4.0's title is $(head -n 1 4.0)"

unset NIDREL_VIDEO NIDREL_SCRIPT NIDREL_TRACE NIDREL_SEED
"$binary" check 0 > "$work/check" 2>&1 || fail "check found problems: $(cat "$work/check")"
timeout 240 "$route" 3 1 "$work/win.script" > "$work/route" 2>&1 || fail "the autopilot failed: $(cat "$work/route")"
NIDREL_VIDEO=headless NIDREL_SEED=3 NIDREL_SCRIPT="$work/win.script" NIDREL_TRACE="$work/trace" \
    timeout 240 "$game" > /dev/null 2>&1 || fail "the replay failed"
grep -q ' goal ' "$work/trace" || fail "the replay did not reach the goal: $(tail -n 5 "$work/trace")"
grep -q ' exit 0 5$' "$work/trace" || fail "the goal was not entered from room 4's top exit"
echo "round_editor_window_test: $(cat "$work/check")"
for f in maze.0 1.0 2.0 3.0 4.0 5.0; do
    echo "--- $f"
    cat "$f"
done
echo "round_editor_window_test: passed"
