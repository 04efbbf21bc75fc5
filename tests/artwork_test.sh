#!/usr/bin/env bash
# Usage: artwork_test.sh GENERATOR DATA_DIR OUT_DIR
set -euo pipefail
generator=$1 data=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
"$generator" "$out"
status=0
for made in "$out"/image.*; do
  name=$(basename "$made")
  if ! cmp "$made" "$data/$name"; then
    echo "$name differs from data/$name: run the generator into data/ and commit it"
    status=1
  fi
done
exit $status
