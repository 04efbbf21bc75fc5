#!/usr/bin/env bash
# A soak of random play on a copy of the default rounds, holding a table of
# its own: the soak must end well and leave the directory as it found it.
# Usage: soak_test.sh SOAK DATA_DIR WORK_DIR SEED SECONDS [game options ...]
set -euo pipefail
soak=$1 data=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
cp "$data"/* "$work"/
printf '500\nFirst\n20\nSecond\n' >"$work/hiscores.dat"
before=$(cd "$work" && ls -a && md5sum ./*)
cd "$work"
summary=$("$soak" "$@")
echo "$summary"
after=$(ls -a && md5sum ./*)
if [ "$before" != "$after" ]; then
  echo "the soak changed its round directory:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
if ! grep -Eq ' [1-9][0-9]* games,' <<<"$summary"; then
  echo "no game was played"
  exit 1
fi
cd / && rm -rf "$work"
