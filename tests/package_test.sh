#!/usr/bin/env bash
# The Debian package end to end: builds it, checks it with lintian, installs
# it with apt-get, replays the demo with the installed game from an empty
# folder in a fresh home (the table appears in the home's data folder), plays
# a round the user made there with the installed tool, runs the installed
# manual's worked example of making a round as written, from an empty folder
# in another fresh home, checks the shipped rounds with the installed tool,
# and purges the package again, so that the machine's packages are as they
# were. Needs root or sudo without a
# password; without them, or with a nidrel package already installed, it is
# skipped (status 77).
#   package_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
top=$1
work=$2

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "skipped: installing a package needs root or sudo without a password"
  exit 77
fi
if dpkg-query -W -f='${Status}' nidrel 2>/dev/null | grep -q "installed"; then
  echo "skipped: a nidrel package is installed already, and would not be left as it was"
  exit 77
fi

fail() {
  echo "FAIL: $*"
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
"$top/scripts/package.sh" "$work/build" > "$work/package.log" 2>&1 ||
  { tail -30 "$work/package.log"; fail "the package did not build"; }
debs=("$work"/build/nidrel_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "no single package built"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

lint=0
lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 || lint=$?
grep -v "running with root privileges" "$work/lintian.log" > "$work/lintian.tags" || true
if [ -s "$work/lintian.tags" ]; then
  echo "lintian:"
  cat "$work/lintian.tags"
else
  echo "lintian: no tags"
fi
[ "$lint" -eq 0 ] || fail "lintian reports errors or warnings"

# What the install adds: the package and any dependency not yet installed,
# as apt-get plans it. Exactly these are purged at the end, whatever happens;
# packages that others install meanwhile are left alone.
apt_get() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300 "$@"
}
apt_get install -s --no-install-recommends "$deb" > "$work/plan.log" 2>&1 ||
  { cat "$work/plan.log"; fail "apt-get cannot plan the install"; }
mapfile -t added < <(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/plan.log")
printf '%s\n' "${added[@]}" | grep -qx nidrel || fail "apt-get plans no install of nidrel"
echo "installs: ${added[*]}"
state() {
  local name status
  for name in "${added[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$name" 2>/dev/null || true)
    [[ "$status" =~ ^.n ]] && status=
    echo "$name ${status:-none}"
  done
}
state > "$work/before"
restore() {
  apt_get purge -y "${added[@]}" > "$work/purge.log" 2>&1 || cat "$work/purge.log"
}
trap restore EXIT

apt_get install -y --no-install-recommends "$deb" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt-get could not install the package"; }
{ [ -x /usr/games/nidrel ] && [ -x /usr/games/nidrel-tool ]; } || fail "the programs are not installed"
[ -f /usr/share/games/nidrel/0.0 ] || fail "the rounds are not installed"

# The installed game, run as a player would: only the system's PATH, a fresh
# home, started in an empty folder.
home="$work/home"
empty="$work/empty"
mkdir -p "$home" "$empty"
play() {
  (cd "$empty" && timeout 120 env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME="$home" \
     NIDREL_VIDEO=headless "$@")
}
demo="$top/tests/demo"
header=$(head -1 "$demo/demo.script")
seed=$(sed -E 's/.*seed ([0-9]+),.*/\1/' <<< "$header")
read -r -a options <<< "$(sed -E 's/.*options //; s/none//' <<< "$header")"
play NIDREL_SEED="$seed" NIDREL_SCRIPT="$demo/demo.script" NIDREL_TRACE="$work/demo.trace" \
  nidrel "${options[@]}" || fail "the installed game ended with status $?"
cmp -s "$work/demo.trace" "$demo/demo.trace" ||
  { diff "$demo/demo.trace" "$work/demo.trace" | head; fail "the demo did not replay"; }
data="$home/.local/share/nidrel"
[ -f "$data/hiscores.dat" ] || fail "no table in $data"
[ "$(readlink "$data/0.0")" = /usr/share/games/nidrel/0.0 ] || fail "round 0 is not linked"
[ -z "$(ls -A "$empty")" ] || fail "the game wrote into the folder it was started in"
echo "demo replayed; $data holds: $(cd "$data" && printf '%s ' *)"

# A round of the user's own, numbered after the shipped ones, made from the
# installed rounds, is played.
own=0
while [ -e "/usr/share/games/nidrel/0.$own" ]; do own=$((own + 1)); done
(cd "$data" && env -i PATH=/usr/bin:/bin:/usr/games HOME="$home" nidrel-tool new "$own" > /dev/null) ||
  fail "nidrel-tool new $own failed"
printf 'wait 1\nquit\n' > "$work/quit.script"
play NIDREL_SCRIPT="$work/quit.script" NIDREL_TRACE="$work/own.trace" nidrel -r"$own" ||
  fail "the game on the user's round ended with status $?"
grep -q "^0 round $own$" "$work/own.trace" || fail "the user's round $own was not played"

# The description says how many rounds ship.
words=(no one two three four five six seven eight nine ten)
dpkg-deb -f "$deb" Description | grep -q "comes with ${words[$own]} round" ||
  fail "the description does not say the game comes with ${words[$own]} rounds"
# The installed manual's worked example of making a round, every "$" line as
# it stands, by a user with only the system's PATH and a fresh home; the
# round made is played where it was made, not in the data folder.
example_home="$work/example-home"
mkdir -p "$example_home"
(cd "$work" && timeout 300 env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME="$example_home" \
   bash "$top/tests/manual_example_test.sh" /usr/share/doc/nidrel/nidrel.doc /usr/games /usr/games) \
  > "$work/example.log" 2>&1 || { cat "$work/example.log"; fail "the manual's worked example failed"; }
[ ! -e "$example_home/.local" ] || fail "the worked example's game played in the data folder"
tail -1 "$work/example.log"

# The shipped rounds pass the installed tool's check.
for round in $(seq 0 $((own - 1))); do
  (cd /usr/share/games/nidrel && timeout 120 /usr/games/nidrel-tool check "$round") ||
    fail "nidrel-tool check $round failed"
done

restore
trap - EXIT
state | cmp -s "$work/before" - || { state | diff "$work/before" -; fail "packages left installed"; }
{ [ ! -e /usr/games/nidrel ] && [ ! -e /usr/share/games/nidrel ]; } || fail "files left after purge"
echo "purged; the machine's packages are as before"
