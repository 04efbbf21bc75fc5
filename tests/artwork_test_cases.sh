#!/usr/bin/env bash
# The artwork test on doctored copies of data/: a hand edit of a room file
# passes; a changed artwork, an artwork the generator does not make and one
# missing from the data each fail with a line naming the file, and so does a
# room that the round check finds fault with; the data folder is never
# written.
# Usage: artwork_test_cases.sh ARTWORK_TEST GENERATOR DATA_DIR WORK_DIR
set -euo pipefail
artwork_test=$1 generator=$2 data=$(realpath "$3") work=$(realpath -m "$4")
rm -rf "$work"
mkdir -p "$work"
failures=0

# run_case NAME EXPECTED_STATUS EXPECTED_LINE EDIT: EDIT runs inside a fresh
# copy of the data; EXPECTED_LINE (a grep pattern) must be in the output, or
# the output must be silent when it is empty.
run_case() {
  local name=$1 expected=$2 line=$3 edit=$4
  local copy="$work/$name/data" out="$work/$name/out"
  mkdir -p "$copy"
  cp "$data"/* "$copy"/
  if ! (cd "$copy" && eval "$edit"); then
    echo "$name: the edit changed nothing"
    failures=$((failures + 1))
    return
  fi
  local before status=0 output
  before=$(cd "$copy" && ls -a && md5sum ./*)
  output=$("$artwork_test" "$generator" "$copy" "$out" 2>&1) || status=$?
  local fault=""
  if [ "$status" -ne "$expected" ]; then
    fault="status $status, expected $expected"
  elif [ -n "$line" ] && ! grep -q -- "$line" <<< "$output"; then
    fault="no line matching '$line'"
  elif [ -z "$line" ] && [ -n "$output" ]; then
    fault="output where none was expected"
  elif [ "$before" != "$(cd "$copy" && ls -a && md5sum ./*)" ]; then
    fault="the data folder was changed"
  fi
  if [ -n "$fault" ]; then
    echo "$name: $fault; output:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "$name: ok"
  fi
}

# Moves the first place of the first piece of room 2 of round 0 one pixel
# to the right.
move_a_place() {
  awk 'NR > 17 && NF == 2 && $1 != -1 && !done { $1 = $1 + 1; done = 1 } { print }' 2.0 >2.0.new
  if cmp -s 2.0 2.0.new; then return 1; fi
  mv 2.0.new 2.0
}

run_case unchanged 0 "" ":"
run_case room_edited 0 "" move_a_place
run_case maze_edited 0 "" "sed -i '2s/.*/0 2 2 2 2/' maze.1; ! cmp -s maze.1 \"\$data/maze.1\""
run_case image_changed 1 "image.0 differs from data/image.0" \
  "printf 'x' | dd of=image.0 bs=1 seek=5000 conv=notrunc status=none; ! cmp -s image.0 \"\$data/image.0\""
run_case image_extra 1 "data/image.9 is not made by the generator" "cp image.1 image.9"
run_case image_changed_round2 1 "image.2 differs from data/image.2" \
  "printf 'x' | dd of=image.2 bs=1 seek=90000 conv=notrunc status=none; ! cmp -s image.2 \"\$data/image.2\""
run_case image_missing_round2 1 "image.2 is made by the generator but not in data/" "rm image.2"
run_case image_missing 1 "image.1 is made by the generator but not in data/" "rm image.1"
# A wall across the way to the top doorway of room 1: the generator checks
# the rounds it makes the artwork of.
run_case doorway_cut_off 1 "1.0: no open path from the start" \
  "printf '0 312 290 328\\n200 17\\n-1 -1\\n' >> 1.0"

[ "$failures" -eq 0 ]
