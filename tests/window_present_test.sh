#!/usr/bin/env bash
# What the window shows, read back from Xvfb (no window manager) and compared
# pixel for pixel with the game's own snapshot of page 0: at scale 1 and 2,
# through the window surface and through the renderer, after a resize, in
# fullscreen (F11, a real key press) and back in the window.
# Usage: window_present_test.sh NIDREL_BINARY WINDOW_GRAB SOURCE_DIR [SHOT_DIR]
# With SHOT_DIR the fullscreen pictures are kept there.
set -euo pipefail

binary=$(realpath "$1")
grab=$(realpath "$2")
source_dir=$(realpath "$3")
keep=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_needs.sh
. "$here/window_needs.sh"
window_needs window_present_test "$source_dir" xvfb-run xdotool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
# The title stays still for seven seconds: the snapshot at 1.5 s is what the
# window shows until the end of the checks.
printf 'wait 1.5\nshot %s\nwait 5.5\nkey esc\n' "$work/page.png" > "$work/script"

cat > "$work/drive" <<'DRIVE'
#!/usr/bin/env bash
# Inside the X session: GRAB WORK WIDTH HEIGHT -- the game
grab=$1 work=$2 wide=$3 high=$4
shift 5
"$@" &
game=$!
fail() { echo "$*" >> "$work/failures"; }
window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' 2> /dev/null | head -n 1)
if [ -z "$window" ]; then
    fail "no window"
else
    xdotool windowfocus --sync "$window" 2> /dev/null || true
    sleep 2
    [ -f "$work/page.png" ] || sleep 1
    "$grab" compare "$window" "$work/page.png" >> "$work/sizes" 2>> "$work/failures" || fail "opened"
    xdotool windowsize --sync "$window" "$wide" "$high" 2> /dev/null || true
    sleep 0.5
    "$grab" compare "$window" "$work/page.png" >> "$work/sizes" 2>> "$work/failures" || fail "resized"
    xdotool key F11
    sleep 0.7
    "$grab" compare root "$work/page.png" >> "$work/sizes" 2>> "$work/failures" || fail "fullscreen"
    "$grab" save root "$work/fullscreen.png" 2>> "$work/failures" || true
    xdotool key F11
    sleep 0.7
    "$grab" compare "$window" "$work/page.png" >> "$work/sizes" 2>> "$work/failures" || fail "back from fullscreen"
    "$grab" save root "$work/windowed.png" 2>> "$work/failures" || true
fi
wait "$game" || fail "game status $?"
DRIVE
chmod +x "$work/drive"

# shellcheck source=window_env.sh
. "$here/window_env.sh"
export NIDREL_SCRIPT="$work/script"

failed=0
# scale, path, the size the window is then given (the picture scaled up from
# 1 to 2, or down from 2 to 1 with black around it)
for case in "1 surface 1280 1010" "2 surface 1100 900" "1 renderer 1280 1010" "2 renderer 1100 900"; do
    read -r scale present wide high <<< "$case"
    rm -f "$work/page.png" "$work/failures" "$work/sizes" "$work"/*.png
    status=0
    (cd "$work/data" && NIDREL_SCALE=$scale NIDREL_PRESENT=$present timeout 60 \
        xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$work/drive" "$grab" "$work" "$wide" "$high" -- "${preload[@]}" "$binary") \
        > "$work/out" 2> "$work/err" || status=$?
    if [ "$status" -ne 0 ] || [ -s "$work/failures" ]; then
        echo "window_present_test: scale $scale through the $present: status $status" >&2
        cat "$work/failures" "$work/err" >&2 2> /dev/null || true
        failed=1
    else
        echo "scale $scale, $present: $(tr '\n' ' ' < "$work/sizes")"
    fi
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        for f in fullscreen windowed; do
            [ -f "$work/$f.png" ] && cp "$work/$f.png" "$keep/$f-$present-$scale.png"
        done
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "window_present_test: passed"
