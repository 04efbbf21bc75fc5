# shellcheck shell=bash
# Sourced first by the tests that open a real window: finds the default
# rounds and checks the programs the test drives the window with.
# window_needs NAME SOURCE_DIR PROGRAM...: sets data to SOURCE_DIR/data, or
# to the data folder beside SOURCE_DIR when that is tests/; stops the test
# with a message naming NAME when there is none or a program is missing.
window_needs() {
    local name=$1 source_dir=$2 program
    shift 2
    data="$source_dir/data"
    [ -d "$data" ] || data="$source_dir/../data"
    [ -d "$data" ] || { echo "$name: no data folder under $source_dir" >&2; exit 1; }
    for program in "$@"; do
        command -v "$program" > /dev/null || { echo "$name: $program is not installed" >&2; exit 1; }
    done
}
