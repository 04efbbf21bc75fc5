# shellcheck shell=bash
# shellcheck disable=SC2034  # preload is set for the script that sources this one
# Sourced by the tests that open a real window: the leak check with the
# suppressions for SDL and X11, the game's switches cleared, and in `preload`
# the command prefix that keeps Mesa's software GL driver (what renders under
# Xvfb) loaded to the end under AddressSanitizer: it is unloaded when SDL
# quits, before the leak check, and its frames could then not be matched to
# it by name. Needs $here (the tests folder) and $binary.
: "${here:?}" "${binary:?}"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-sdl.supp:print_suppressions=0"
unset NIDREL_VIDEO NIDREL_SHOT NIDREL_TIME_LIMIT NIDREL_SCALE NIDREL_FULLSCREEN NIDREL_SEED \
      NIDREL_TRACE NIDREL_PRESENT NIDREL_SOUND
preload=()
# awk reads to the end: leaving early would fail the pipeline with SIGPIPE
# whenever ldd is still writing.
asan_runtime=$(ldd "$binary" | awk '/libasan/ && !found { print $3; found = 1 }')
if [ -n "$asan_runtime" ]; then
    for driver in /usr/lib/*/dri/swrast_dri.so; do
        [ -e "$driver" ] && preload=(env "LD_PRELOAD=$asan_runtime $driver")
        break
    done
fi
