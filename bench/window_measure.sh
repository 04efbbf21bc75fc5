#!/usr/bin/env bash
# What the window costs under Xvfb, through the window surface and through
# SDL's renderer, at scale 1 and 2, in one run: the game's share of a core
# (all its threads, from /proc) idle at the title and in play, the time from
# exec to the first page on screen, and resident memory in play; the same
# with the sound on and off. Then the presents of nidrel_window_bench along
# both paths. A second build dir is measured in turn with the first, for
# figures side by side.
# Usage: window_measure.sh BUILD_DIR [OTHER_BUILD_DIR] [SECONDS]
# A BUILD_DIR is a Release build with the tests (cmake -DCMAKE_BUILD_TYPE=Release
# -DNIDREL_TESTS=ON); it holds nidrel, tests/window_grab and bench/nidrel_window_bench.
set -euo pipefail

builds=("$(realpath "$1")")
if [ $# -ge 2 ] && [ -d "$2" ]; then builds+=("$(realpath "$2")"); shift; fi
seconds=${2:-10}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/data" "$work/data"

# Title: still for 7.5 s, then its animation; both count as idle at the title.
printf 'wait %s\nkey esc\n' "$((seconds + 3))" > "$work/title"
# Play: steer back and forth across the room for the whole measurement.
{
    echo "wait 1"
    echo "key x"
    for ((i = 0; i < seconds + 4; ++i)); do
        echo "key 6"
        echo "wait 0.5"
        echo "key 4"
        echo "wait 0.5"
    done
    echo "key esc"
    echo "wait 1"
    echo "quit"
} > "$work/play"

cat > "$work/sample" <<'SAMPLE'
#!/usr/bin/env bash
# Inside the X session: FROM SECONDS RESULT -- the game. Writes the game's
# CPU share over SECONDS from FROM, and its resident memory then.
from=$1 span=$2 result=$3
shift 4
"$@" &
game=$!
cpu() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
# SDL's audio threads (SDLAudioP1, ...) alone.
audio_cpu() {
    local sum=0 task
    for task in /proc/"$game"/task/*; do
        case $(cat "$task/comm" 2> /dev/null) in
            SDLAudio*) sum=$((sum + $(awk '{ print $14 + $15 }' "$task/stat"))) ;;
        esac
    done
    echo "$sum"
}
sleep "$from"
before=$(cpu) audio_before=$(audio_cpu)
sleep "$span"
after=$(cpu) audio_after=$(audio_cpu)
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game/status")
ticks=$(getconf CLK_TCK)
echo "$before $after $ticks $span $rss $audio_before $audio_after" > "$result"
wait "$game" || true
SAMPLE
chmod +x "$work/sample"

unset NIDREL_VIDEO NIDREL_SHOT NIDREL_TIME_LIMIT NIDREL_FULLSCREEN NIDREL_TRACE
export NIDREL_SEED=7
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

share() {
    read -r before after ticks span _ < "$1"
    awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$span" 'BEGIN { printf "%.1f %%", 100 * (a - b) / t / s }'
}
audio_share() {
    read -r _ _ ticks span _ before after < "$1"
    awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$span" 'BEGIN { printf "%.2f %%", 100 * (a - b) / t / s }'
}

printf '| build | present | scale | idle at the title | play | exec to first page | resident in play |\n'
printf '|---|---|---|---|---|---|---|\n'
for present in renderer surface; do
    for scale in 1 2; do
        for build in "${builds[@]}"; do
            binary=$build/nidrel
            grab=$build/tests/window_grab
            export NIDREL_PRESENT=$present NIDREL_SCALE=$scale
            (cd "$work/data" && NIDREL_SCRIPT="$work/title" "${xvfb[@]}" \
                "$work/sample" 1.5 "$seconds" "$work/idle" -- "$binary") > /dev/null 2>&1
            (cd "$work/data" && NIDREL_SCRIPT="$work/play" "${xvfb[@]}" \
                "$work/sample" 2 "$seconds" "$work/played" -- "$binary") > /dev/null 2>&1
            # The window opens centred on the 1280x1024 screen; the first page
            # ("Initializing...") is read in a band across its middle, rows 200
            # to 280 of the page. The median of five starts.
            width=$((640 * scale)) height=$((480 * scale))
            printf 'wait 1\nkey esc\n' > "$work/quick"
            first=$(for _ in 1 2 3 4 5; do
                (cd "$work/data" && NIDREL_SCRIPT="$work/quick" "${xvfb[@]}" "$grab" first-page \
                    $(((1280 - width) / 2)) $(((1024 - height) / 2 + 200 * scale)) "$width" $((80 * scale)) \
                    "$binary" 2> /dev/null)
            done | sort -n | sed -n 3p)
            read -r _ _ _ _ rss _ < "$work/played"
            printf '| %s | %s | %d | %s | %s | %s ms | %d MB |\n' "$build" "$present" "$scale" "$(share "$work/idle")" \
                "$(share "$work/played")" "$first" "$((rss / 1024))"
        done
    done
done

# Sound: play as above, through the window surface at scale 1, with SDL's
# audio driver named (dummy: no output, disk: the sound written to a file
# as a device would take it; SOUND_DRIVERS overrides, e.g. "pulseaudio") and
# with NIDREL_SOUND=0, which opens no device.
echo
printf '| build | sound | SDL audio driver | play | of which its audio thread | idle at the title | of which its audio thread |\n'
printf '|---|---|---|---|---|---|---|\n'
export NIDREL_PRESENT=surface NIDREL_SCALE=1
for driver in ${SOUND_DRIVERS:-dummy disk}; do
    for sound in 1 0; do
        for build in "${builds[@]}"; do
            export SDL_AUDIODRIVER=$driver NIDREL_SOUND=$sound SDL_DISKAUDIOFILE=$work/sound.raw
            (cd "$work/data" && NIDREL_SCRIPT="$work/play" "${xvfb[@]}" \
                "$work/sample" 2 "$seconds" "$work/played" -- "$build/nidrel") > /dev/null 2>&1
            (cd "$work/data" && NIDREL_SCRIPT="$work/title" "${xvfb[@]}" \
                "$work/sample" 1.5 "$seconds" "$work/idle" -- "$build/nidrel") > /dev/null 2>&1
            printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$build" "$([ "$sound" = 1 ] && echo on || echo off)" \
                "$driver" "$(share "$work/played")" "$(audio_share "$work/played")" "$(share "$work/idle")" \
                "$(audio_share "$work/idle")"
        done
    done
done
unset SDL_AUDIODRIVER NIDREL_SOUND SDL_DISKAUDIOFILE

echo
printf '| build | present | scale | whole page present | moved circle present |\n'
printf '|---|---|---|---|---|\n'
for present in renderer surface; do
    for scale in 1 2; do
        for build in "${builds[@]}"; do
            NIDREL_PRESENT=$present NIDREL_SCALE=$scale "${xvfb[@]}" "$build/bench/nidrel_window_bench" \
                --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv \
                2> /dev/null > "$work/bench.csv"
            # name,iterations,real_time,cpu_time,...: the medians
            whole=$(awk -F, '/WholePage.*median/ { printf "%.2f ms (CPU %.2f ms)", $3, $4 }' "$work/bench.csv")
            moved=$(awk -F, '/MovedCircle.*median/ { printf "%.3f ms (CPU %.3f ms)", $3, $4 }' "$work/bench.csv")
            printf '| %s | %s | %d | %s | %s |\n' "$build" "$present" "$scale" "$whole" "$moved"
        done
    done
done
