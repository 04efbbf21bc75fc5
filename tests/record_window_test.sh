#!/usr/bin/env bash
# Recording and replay with a real window under Xvfb and real key events
# (xdotool):
#  1. a run recorded headless, replayed in the window: the same trace;
#  2. a game played in the window by key events, down to a name typed at the
#     high-score table, replayed headless: the same trace, verify says
#     reproduced and names the name, the recording's final table holds it as
#     the window run's hiscores.dat does;
#  3. a window run killed with SIGKILL in the middle of a room: the recording
#     replays headless to its cut and ends in order.
#  4. the played game replayed in the window: Escape sent to it does not
#     reach the game, and SIGTERM ends the replay in order.
# With --make-demo, the recording and trace of 2 become tests/demo/window.rec
# and window.trace.
# Usage: record_window_test.sh NIDREL_BINARY NIDREL_TOOL SOURCE_DIR [--make-demo]
set -euo pipefail

binary=$(realpath "$1")
tool=$(realpath "$2")
source_dir=$(realpath "$3")
make_demo=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_needs.sh
. "$here/window_needs.sh"
window_needs record_window_test "$source_dir" xvfb-run xdotool

work=$(mktemp -d)
# KEEP_WORK=1 keeps the scratch folder for a look after a failure.
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# shellcheck source=window_env.sh
. "$here/window_env.sh"
unset NIDREL_SCRIPT NIDREL_RECORD NIDREL_REPLAY

fresh_rounds() {
    rm -rf "${work:?}/${1:?}"
    cp -r "$data" "$work/$1"
    rm -f "$work/$1/hiscores.dat"
}

fail() {
    echo "record_window_test: $*" >&2
    for f in "$work"/*.err "$work"/*.trace; do
        [ -s "$f" ] && { echo "--- $f:" >&2; tail -n 20 "$f" >&2; }
    done
    exit 1
}

# 1. Recorded headless: the title, a second and a half of the first room, quit.
fresh_rounds headless
printf 'wait 0.3\nkey x\nwait 1.5\nquit\n' > "$work/short.script"
(cd "$work/headless" && NIDREL_VIDEO=headless NIDREL_SEED=5 NIDREL_SCRIPT="$work/short.script" \
    NIDREL_TRACE="$work/headless.trace" NIDREL_RECORD="$work/headless.rec" "$binary") \
    2> "$work/headless.err" || fail "the headless recording ended with status $?"

# 2 to 4 need their key events sent once the game is there: this runs inside
# the X session. The games run in the background are exec'd, so that the
# signals go to the game itself; the whole session is bounded by timeout.
cat > "$work/drive" <<'DRIVE'
#!/usr/bin/env bash
set -u
work=$1
shift
# Waits until the trace has COUNT lines matching PATTERN (40 s at most, or
# SECONDS); when it never comes, the game is killed, so that a missed key
# fails the step instead of leaving the game waiting for it.
wait_for() {
    for _ in $(seq $((${4:-40} * 10))); do
        [ "$(grep -cE "$2" "$work/$1" 2> /dev/null || true)" -ge "${3:-1}" ] && return 0
        sleep 0.1
    done
    echo "drive: no '$2' in $1" >&2
    kill -KILL "$game" 2> /dev/null
    return 1
}
# Presses KEY until the trace shows PATTERN: a key pressed before the window
# takes keys is pressed again (the game ignores the extra ones there).
press_until() {
    for _ in $(seq 40); do
        xdotool key "$1"
        for _ in $(seq 10); do
            grep -qE "$3" "$work/$2" 2> /dev/null && return 0
            sleep 0.1
        done
    done
    echo "drive: no '$3' in $2 after $1" >&2
    kill -KILL "$game" 2> /dev/null
    return 1
}
focus() {
    window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' 2> /dev/null | head -n 1)
    [ -n "$window" ] && xdotool windowfocus --sync "$window" 2> /dev/null || true
}

# 1: the headless recording replayed in the window, at its pace; its CPU
# time (the shell's children's, from times) and its wall time are noted.
started=$(date +%s%N)
(cd "$work/headless" && NIDREL_REPLAY="$work/headless.rec" NIDREL_TRACE="$work/window-replay.trace" \
    timeout 60 "$@"; status=$?; times > "$work/replay.times"; exit $status) 2> "$work/window-replay.err"
echo "replay $?" >> "$work/status"
echo $(( ($(date +%s%N) - started) / 1000000 )) > "$work/replay.wall"

# 2: play by keys: start, stand in the first room until the energy is gone
# (with this seed the creatures take it in some seconds),
# leave the message, type a name at the table, back to the title, Escape.
(cd "$work/played" && NIDREL_SEED=5 NIDREL_RECORD="$work/played.rec" NIDREL_TRACE="$work/played.trace" \
    exec "$@") 2> "$work/played.err" &
game=$!
focus
wait_for played.trace ' screen title$' && press_until x played.trace ' room 1$' &&
# A starved machine plays few ticks a second: the creatures may take long.
wait_for played.trace ' dead ' 1 150 && sleep 0.5 && xdotool key Return
wait_for played.trace ' screen scores1$' && sleep 0.5 && xdotool type --delay 120 Ada && xdotool key Return
wait_for played.trace ' name ' && sleep 0.5 && xdotool key Return
wait_for played.trace ' screen title$' 2 && sleep 0.3 && xdotool key Escape
wait "$game"
echo "played $?" >> "$work/status"

# 3: killed one second into the first room.
(cd "$work/killed" && NIDREL_SEED=5 NIDREL_RECORD="$work/killed.rec" NIDREL_TRACE="$work/killed.trace" \
    exec "$@") 2> "$work/killed.err" &
game=$!
focus
wait_for killed.trace ' screen title$' && press_until x killed.trace ' room 1$' && sleep 1
kill -KILL "$game"
wait "$game"
echo "killed $?" >> "$work/status"

# 4: the played game again in the window; Escape at the title would end a
# game, not a replay; SIGTERM in the first room ends it.
(cd "$work/watch" && NIDREL_REPLAY="$work/played.rec" NIDREL_TRACE="$work/watch.trace" \
    exec "$@") 2> "$work/watch.err" &
game=$!
focus
wait_for watch.trace ' screen title$' && xdotool key Escape
wait_for watch.trace ' room 1$' && sleep 1
kill -TERM "$game"
wait "$game"
echo "watched $?" >> "$work/status"
DRIVE
chmod +x "$work/drive"

fresh_rounds played
# A table whose every row a score of 0 beats.
for i in $(seq 10); do printf -- '-%d\nLow %d\n' "$i" "$i"; done > "$work/played/hiscores.dat"
fresh_rounds killed
fresh_rounds watch
timeout 500 xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive" "$work" "${preload[@]}" "$binary" \
    > "$work/xvfb.out" 2> "$work/xvfb.err" || true
grep -qx 'replay 0' "$work/status" || fail "the window replay: $(cat "$work/status")"
grep -qx 'played 0' "$work/status" || fail "the played game: $(cat "$work/status")"
grep -qx 'killed 137' "$work/status" || fail "the killed game: $(cat "$work/status")"
grep -qx 'watched 0' "$work/status" || fail "the watched replay: $(cat "$work/status")"

# 1: the same trace in the window as headless. Keeping the recorded pace is
# waiting: the replay spends most of its time asleep, not spinning (a replay
# that never slept took all of a core; a sleeping one takes a few per cent).
cmp -s "$work/headless.trace" "$work/window-replay.trace" ||
    fail "the window replay's trace differs: $(diff "$work/headless.trace" "$work/window-replay.trace" | head)"
cpu_ms=$(awk '{ total = 0; for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
                printf "%d", total * 1000 }' <(tail -n 1 "$work/replay.times"))
wall_ms=$(cat "$work/replay.wall")
[ "$((cpu_ms * 2))" -lt "$wall_ms" ] ||
    fail "the window replay kept its pace by spinning: ${cpu_ms} ms of CPU in ${wall_ms} ms"

# 2: replayed headless, in a folder with no table of its own.
fresh_rounds replay
(cd "$work/replay" && NIDREL_VIDEO=headless NIDREL_REPLAY="$work/played.rec" \
    NIDREL_TRACE="$work/replayed.trace" "$binary") 2> "$work/replayed.err" || fail "the replay ended with status $?"
cmp -s "$work/played.trace" "$work/replayed.trace" ||
    fail "the headless replay's trace differs: $(diff "$work/played.trace" "$work/replayed.trace" | head)"
grep -qE '^[0-9]+ name [0-9] Ada$' "$work/played.trace" || fail "no name Ada in the played trace"
[ ! -e "$work/replay/hiscores.dat" ] || fail "the replay wrote a table"
(cd "$work/replay" && "$tool" verify "$work/played.rec") > "$work/verify.out" || fail "verify: $(cat "$work/verify.out")"
grep -qE '^name [0-9] Ada$' "$work/verify.out" || fail "verify names no Ada: $(cat "$work/verify.out")"
[ "$(tail -n 1 "$work/verify.out")" = reproduced ] || fail "verify: $(cat "$work/verify.out")"
grep -qE '^final 0 Ada$' "$work/played.rec" || fail "the recording's final table has no Ada"
grep -qx 'Ada' "$work/played/hiscores.dat" || fail "the window run's table has no Ada"

# 3: the killed run replays to its cut, then ends in order.
! grep -q '^end ' "$work/killed.rec" || fail "the killed run's recording has an end"
(cd "$work/replay" && NIDREL_VIDEO=headless NIDREL_REPLAY="$work/killed.rec" \
    NIDREL_TRACE="$work/killed-replay.trace" "$binary") 2> "$work/killed-replay.err" ||
    fail "the cut replay ended with status $?"
tail -n 1 "$work/killed-replay.trace" | grep -qE '^[0-9]+ end 0$' || fail "the cut replay did not end with end 0"
head -n -1 "$work/killed-replay.trace" > "$work/killed-replay.events"
cmp -s "$work/killed-replay.events" <(head -n "$(wc -l < "$work/killed-replay.events")" "$work/killed.trace") ||
    fail "the cut replay's trace is not the killed run's: $(diff "$work/killed.trace" "$work/killed-replay.trace" | head)"
grep -qE ' room 1$' "$work/killed-replay.events" || fail "the cut replay did not reach the first room"

# 4: the watched replay went as the game did until SIGTERM ended it in order,
# with no table written.
tail -n 1 "$work/watch.trace" | grep -qE '^[0-9]+ end 0$' || fail "the watched replay did not end with end 0"
head -n -1 "$work/watch.trace" > "$work/watch.events"
cmp -s "$work/watch.events" <(head -n "$(wc -l < "$work/watch.events")" "$work/played.trace") ||
    fail "the watched replay's trace is not the game's: $(diff "$work/played.trace" "$work/watch.trace" | head)"
grep -qE ' room 1$' "$work/watch.events" || fail "the watched replay did not reach the first room"
! grep -qE ' dead ' "$work/watch.events" || fail "SIGTERM did not end the watched replay"
[ ! -e "$work/watch/hiscores.dat" ] || fail "the watched replay wrote a table"

if [ "$make_demo" = --make-demo ]; then
    cp "$work/played.rec" "$source_dir/tests/demo/window.rec"
    cp "$work/played.trace" "$source_dir/tests/demo/window.trace"
    echo "tests/demo/window.rec updated: $(wc -c < "$work/played.rec") bytes, $(wc -l < "$work/played.trace") trace lines"
fi
echo "record_window_test: passed"
