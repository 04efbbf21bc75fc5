#!/usr/bin/env bash
# The generator makes the artwork of the default rounds: every image.N it
# writes must equal data/image.N, and every image.N in data/ must be one it
# writes. The room files and mazes in data/ are hand-edited source and are
# not compared; they are copied into OUT_DIR first, so that the generator
# writes into a whole round folder as it does into data/. DATA_DIR is only
# read.
# Usage: artwork_test.sh GENERATOR DATA_DIR OUT_DIR
set -euo pipefail
generator=$1 data=$2 out=$3
if [ "$(realpath -m "$out")" = "$(realpath "$data")" ]; then
  echo "artwork_test: OUT_DIR must not be DATA_DIR"
  exit 2
fi
rm -rf "$out"
mkdir -p "$out"
for file in "$data"/*; do
  case $(basename "$file") in
    image.*) ;;
    *) cp "$file" "$out"/ ;;
  esac
done
"$generator" "$out"
shopt -s nullglob
status=0 made=0
for image in "$out"/image.*; do
  made=$((made + 1))
  name=$(basename "$image")
  if [ ! -e "$data/$name" ]; then
    echo "$name is made by the generator but not in data/: run the generator into data/ and commit it"
    status=1
  elif ! cmp "$image" "$data/$name"; then
    echo "$name differs from data/$name: run the generator into data/ and commit it"
    status=1
  fi
done
for image in "$data"/image.*; do
  name=$(basename "$image")
  if [ ! -e "$out/$name" ]; then
    echo "data/$name is not made by the generator: remove it or make the generator write it"
    status=1
  fi
done
if [ "$made" -eq 0 ]; then
  echo "the generator wrote no artwork"
  status=1
fi
exit $status
