#!/usr/bin/env bash
# The generator writes the default rounds (artwork, rooms, mazes); each file
# it writes must equal the one in data/.
# Usage: artwork_test.sh GENERATOR DATA_DIR OUT_DIR
set -euo pipefail
generator=$1 data=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
"$generator" "$out"
status=0
for made in "$out"/*; do
  name=$(basename "$made")
  if ! cmp "$made" "$data/$name"; then
    echo "$name differs from data/$name: run the generator into data/ and commit it"
    status=1
  fi
done
exit $status
