#!/usr/bin/env bash
# The real binary in a window under Xvfb: start at the title screen, press
# F12 twice (two snapshots, the second of the same second with -2), leave
# with Escape after three seconds, and check the orderly end.
# Usage: window_test.sh NIDREL_BINARY SOURCE_DIR
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_needs.sh
. "$here/window_needs.sh"
window_needs window_test "$source_dir" xvfb-run xdotool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
rm -f "$work/data/hiscores.dat"
printf 'wait 3\nkey esc\n' > "$work/script"
# Inside the X session: the game, and two real presses of F12 once its
# window is there.
cat > "$work/drive" <<'DRIVE'
#!/usr/bin/env bash
"$@" &
game=$!
window=$(timeout 20 xdotool search --sync --limit 1 --name '^Nidrel( - .*)?$' 2> /dev/null | head -n 1)
if [ -n "$window" ]; then
    xdotool windowfocus --sync "$window" 2> /dev/null || true
    xdotool key F12 F12
fi
wait "$game"
DRIVE
chmod +x "$work/drive"

# shellcheck source=window_env.sh
. "$here/window_env.sh"
export NIDREL_SCRIPT="$work/script"
export NIDREL_TRACE="$work/trace"

status=0
(cd "$work/data" && timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$work/drive" "${preload[@]}" "$binary") > "$work/out" 2> "$work/err" || status=$?

fail() {
    echo "window_test: $*" >&2
    echo "--- standard error:" >&2
    cat "$work/err" >&2
    echo "--- trace:" >&2
    cat "$work/trace" >&2 2> /dev/null || true
    exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
[ -s "$work/data/hiscores.dat" ] || fail "hiscores.dat was not written"
grep -qE '^[0-9]+ screen title$' "$work/trace" || fail "the title screen was not reached"
tail -n 1 "$work/trace" | grep -qE '^[0-9]+ end 0$' || fail "the trace does not end with end 0"
shots=$(find "$work/data" -maxdepth 1 -name 'nidrel-*.png' -printf '%f\n' | sort)
[ "$(echo "$shots" | grep -c .)" -eq 2 ] || fail "F12 twice gave these snapshots: ${shots:-none}"
plain=$(echo "$shots" | grep -E '^nidrel-[0-9]{8}-[0-9]{6}\.png$' || true)
case "$(echo "$plain" | grep -c .)" in
    2) ;;  # taken across a second: each has its own name
    1) [ -f "$work/data/${plain%.png}-2.png" ] || fail "snapshots named $shots" ;;
    *) fail "snapshots named $shots" ;;
esac
echo "window_test: passed"
