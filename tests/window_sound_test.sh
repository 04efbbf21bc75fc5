#!/usr/bin/env bash
# The window's sound and title under Xvfb, with SDL's disk audio driver
# writing what the window plays into a file. A game of the default rounds
# (the demo's first 14 seconds) is recorded headless, and the effects it
# fires are captured from its replay (sound_capture); then it is replayed in
# the window at its recorded pace:
#   - with sound: the recorded trace, and sound at every moment the capture
#     names (sound_wave match);
#   - with NIDREL_SOUND=0: the recorded trace, and no sound at all;
#   - with M pressed in play and again later: silence between the two
#     presses though the capture names effects there, sound before and after.
# A scripted game in the window shows "Nidrel" in the title bar at the title,
# "Nidrel - round 0 - ... Room" while a room is played and "Nidrel" again at
# the death message, and its recording, made with sound on, verifies. With no
# sound device the game plays and says so once.
# Usage: window_sound_test.sh NIDREL SOUND_CAPTURE SOUND_WAVE NIDREL_TOOL SOURCE_DIR
set -euo pipefail

binary=$(realpath "$1")
capture=$(realpath "$2")
wave=$(realpath "$3")
tool=$(realpath "$4")
source_dir=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_needs.sh
. "$here/window_needs.sh"
window_needs window_sound_test "$source_dir" xvfb-run xdotool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
rm -f "$work/data/hiscores.dat"
demo="$source_dir/tests/demo"
[ -d "$demo" ] || demo="$source_dir/demo"

fail() {
    echo "window_sound_test: $*" >&2
    for f in "$work"/*.err; do
        [ -s "$f" ] && { echo "--- $f:" >&2; cat "$f" >&2; }
    done
    exit 1
}

# shellcheck source=window_env.sh
. "$here/window_env.sh"
unset NIDREL_SCRIPT NIDREL_RECORD NIDREL_REPLAY
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

# 1. The game, recorded headless, and what it sounds like.
awk '{ print } /^wait/ { t += $2 } t > 14 { exit }' "$demo/demo.script" > "$work/game.script"
echo quit >> "$work/game.script"
(cd "$work/data" && NIDREL_VIDEO=headless NIDREL_SEED=5 NIDREL_SCRIPT="$work/game.script" \
    NIDREL_RECORD="$work/game.rec" "$binary" -d1) 2> "$work/record.err" || fail "the headless recording failed"
(cd "$work/data" && NIDREL_VIDEO=headless NIDREL_REPLAY="$work/game.rec" NIDREL_TRACE="$work/game.trace" \
    "$capture" "$work/game.capture" -) 2> "$work/capture.err" || fail "the capture failed"
[ "$(grep -c . "$work/game.capture")" -ge 10 ] || fail "the capture names few effects: $(cat "$work/game.capture")"

# Replays the game in the window: NAME [VARIABLE=VALUE ...] [-- DRIVE_ARGS].
# The disk driver writes NAME.raw; the trace goes to NAME.trace.
export SDL_AUDIODRIVER=disk
replay() {
    local name=$1
    shift
    (cd "$work/data" && env SDL_DISKAUDIOFILE="$work/$name.raw" NIDREL_REPLAY="$work/game.rec" \
        NIDREL_TRACE="$work/$name.trace" "$@" timeout 60 "${xvfb[@]}" "$work/drive" "${preload[@]}" "$binary") \
        > "$work/$name.out" 2> "$work/$name.err" || fail "the replay $name ended with status $?"
    cmp -s "$work/$name.trace" "$work/game.trace" || fail "the replay $name gave another trace: $(diff "$work/game.trace" "$work/$name.trace")"
}

# Inside the X session: the game, and M pressed at the moments (seconds of
# the run) DRIVE_M_AT names; the moments they were pressed at go to
# DRIVE_M_LOG in milliseconds.
cat > "$work/drive" <<'DRIVE'
#!/usr/bin/env bash
start=$(date +%s%N)
"$@" &
game=$!
if [ -n "${DRIVE_M_AT:-}" ]; then
    window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' 2> /dev/null | head -n 1)
    for at in $DRIVE_M_AT; do
        now=$(date +%s%N)
        wait_ms=$((at * 1000 - (now - start) / 1000000))
        [ "$wait_ms" -gt 0 ] && sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
        xdotool windowfocus --sync "$window" 2> /dev/null || true
        xdotool key m
        echo $((($(date +%s%N) - start) / 1000000)) >> "$DRIVE_M_LOG"
    done
fi
wait "$game"
DRIVE
chmod +x "$work/drive"

# 2. With sound.
replay on
[ -s "$work/on.raw" ] || fail "the window wrote no sound"
"$wave" match "$work/on.raw" "$work/game.capture" > "$work/on.match" || fail "$(cat "$work/on.match")"
cat "$work/on.match"

# 3. Started with the sound off.
replay off NIDREL_SOUND=0
if [ -e "$work/off.raw" ]; then
    "$wave" stats "$work/off.raw" | grep -q 'peak 0.000 ' || fail "with NIDREL_SOUND=0: $("$wave" stats "$work/off.raw")"
fi
echo "NIDREL_SOUND=0: the same trace, no sound"

# 4. M at 5 s mutes, M at 10 s turns the sound on again.
replay muted DRIVE_M_AT="5 10" DRIVE_M_LOG="$work/m.log"
read -r -d '' first second < "$work/m.log" || true
[ -n "$second" ] || fail "M was not pressed twice: $(cat "$work/m.log")"
"$wave" match "$work/muted.raw" "$work/game.capture" "$first" "$second" > "$work/muted.match" ||
    fail "with M at $first and $second ms: $(cat "$work/muted.match")"
cat "$work/muted.match"

# 5. The title bar, in a scripted game at the gentle pace: the title, a room
# (left by a death against the wall), the death message. Its recording,
# made with sound on and M pressed in play, verifies and holds no M.
cat > "$work/title.script" <<'SCRIPT'
wait 2
key x
wait 0.5
key 9
wait 6.5
key esc
SCRIPT
# Inside the X session: the window's title at 1, 3.5 and 7.5 s, and M
# pressed in play after the second look.
cat > "$work/titles" <<'TITLES'
#!/usr/bin/env bash
"$@" &
game=$!
window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' 2> /dev/null | head -n 1)
for span in 1 2.5 4; do
    sleep "$span"
    xdotool getwindowname "$window"
    if [ "$span" = 2.5 ]; then
        xdotool windowfocus --sync "$window" 2> /dev/null || true
        xdotool key m
    fi
done
wait "$game"
TITLES
chmod +x "$work/titles"
(cd "$work/data" && SDL_DISKAUDIOFILE="$work/title.raw" NIDREL_SEED=5 NIDREL_SCRIPT="$work/title.script" \
    NIDREL_RECORD="$work/title.rec" NIDREL_TRACE="$work/title.trace" timeout 60 "${xvfb[@]}" "$work/titles" \
    "${preload[@]}" "$binary" -d1 -w20) > "$work/titles.out" 2> "$work/titles.err" || fail "the scripted game failed"
room=$(head -n 1 "$work/data/1.0")
expected=$(printf 'Nidrel\nNidrel - round 0 - %s Room\nNidrel' "$room")
[ "$(cat "$work/titles.out")" = "$expected" ] || fail "the title bar said: $(cat "$work/titles.out") (trace: $(cat "$work/title.trace"))"
grep -q ' dead ' "$work/title.trace" || fail "the scripted game did not die: $(cat "$work/title.trace")"
cat "$work/titles.out"
(cd "$work/data" && "$tool" verify "$work/title.rec") > "$work/verify.out" 2> "$work/verify.err" ||
    fail "the recording made with sound did not verify: $(cat "$work/verify.out")"
# M, taken for sound in play, never reached the game: the recording holds
# the script's keys alone (x, 9, Escape).
keys=$(grep -oE '(^| )k[0-9]+' "$work/title.rec" | tr -d ' ' | tr '\n' ' ')
[ "$keys" = "k120 k57 k27 " ] || fail "the recording holds the keys $keys"

# 6. No sound device: the game plays, and says so once.
printf 'wait 1\nkey x\nwait 1\nkey esc\n' > "$work/quiet.script"
(cd "$work/data" && SDL_AUDIODRIVER=no-such-driver NIDREL_SCRIPT="$work/quiet.script" NIDREL_TRACE="$work/quiet.trace" \
    timeout 60 "${xvfb[@]}" "${preload[@]}" "$binary") > "$work/quiet.out" 2> "$work/quiet.err" ||
    fail "without a sound device the game ended with status $?"
tail -n 1 "$work/quiet.trace" | grep -qE '^[0-9]+ end 0$' || fail "without a sound device: $(cat "$work/quiet.trace")"
said=$(grep -c 'sound' "$work/quiet.err" || true)
if [ "$said" -ne 1 ] || ! grep -q '^nidrel: no sound device (.*); the game plays without sound$' "$work/quiet.err"; then
    fail "without a sound device standard error said: $(cat "$work/quiet.err")"
fi
cat "$work/quiet.err"
echo "window_sound_test: passed"
