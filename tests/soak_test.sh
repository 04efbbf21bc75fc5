#!/usr/bin/env bash
# A soak on a copy of the default rounds, holding a table of its own: the
# soak must end well, leave the directory as it found it, play games and, in
# every round it reached, enter rooms beyond the first. With --repeat the
# soak runs twice and must give the same summary both times (but for its
# peak memory and wall time).
# Usage: soak_test.sh [--repeat] SOAK DATA_DIR WORK_DIR SEED SECONDS [game options ...]
set -euo pipefail
repeat=false
if [ "$1" = --repeat ]; then
  repeat=true
  shift
fi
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
again=$summary
if $repeat; then
  again=$("$soak" "$@")
fi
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
# "rooms entered by round 0:12/12 1:5/12 2:0/12": the distinct rooms entered
# in each round out of those room 1 leads to.
by_round=$(sed -n 's/.*, rooms entered by round \([0-9: /]*\), peak .*/\1/p' <<<"$summary")
if [ -z "$by_round" ]; then
  echo "the summary tells no rooms by round"
  exit 1
fi
for entry in $by_round; do
  entered=${entry#*:}
  entered=${entered%/*}
  if [ "$entered" -eq 1 ]; then
    echo "round ${entry%%:*} was reached, but no room beyond the first was entered"
    exit 1
  fi
done
if ! grep -Eq '^soak: (every room entered|never entered: round [0-9]+ rooms [0-9]+)' <<<"$summary"; then
  echo "the summary tells no rooms never entered"
  exit 1
fi
# The same soak gives the same summary, but for its peak memory and wall time.
without_costs() { sed 's/, peak .*//'; }
if [ "$(without_costs <<<"$summary")" != "$(without_costs <<<"$again")" ]; then
  echo "the same soak again gave another summary:"
  echo "$again"
  exit 1
fi
cd / && rm -rf "$work"
