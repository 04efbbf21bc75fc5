#!/usr/bin/env bash
# The files an installed game brings besides the programs: the menu entry
# (with its actions for the gentle and the classic pace) and the AppStream
# metadata pass their validators, the metadata names as many
# rounds as the game plays through in data/ and the project's licence, the
# manual page formats without a warning, and the icons made from the title
# room have their sizes.
#   dist_files_test.sh SOURCE_DIST_DIR BUILD_DIST_DIR
set -euo pipefail
source_dist=$1
build_dist=$2
faults=0
fail() {
  echo "FAIL: $*"
  faults=$((faults + 1))
}

desktop="$source_dist/org.nidrel.nidrel.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
# The entry plays at the default pace; its actions at the gentle and the
# classic one.
grep -qx 'Exec=nidrel' "$desktop" || fail "desktop entry: not Exec=nidrel"
grep -qx 'Actions=gentle;classic;' "$desktop" || fail "desktop entry: not the actions gentle and classic"
action() {  # ID: its Name and Exec, as "NAME|EXEC"
  awk -v section="[Desktop Action $1]" '
    /^\[/ { inside = ($0 == section) }
    inside && /^Name=/ { name = substr($0, 6) }
    inside && /^Exec=/ { exec = substr($0, 6) }
    END { print name "|" exec }' "$desktop"
}
[ "$(action gentle)" = "Play at a gentle pace|nidrel -w20" ] || fail "desktop action gentle: $(action gentle)"
[ "$(action classic)" = "Play at the classic pace|nidrel -w0" ] || fail "desktop action classic: $(action classic)"
appstreamcli validate --no-net --pedantic "$build_dist/org.nidrel.nidrel.metainfo.xml" ||
  fail "AppStream metadata"
rounds=0
while [ -e "$source_dist/../data/0.$rounds" ]; do rounds=$((rounds + 1)); done
words=(no one two three four five six seven eight nine ten)
grep -q "comes with ${words[$rounds]} round" "$build_dist/org.nidrel.nidrel.metainfo.xml" ||
  fail "AppStream metadata does not say the game comes with ${words[$rounds]} rounds"
grep -q "<project_license>MIT</project_license>" "$build_dist/org.nidrel.nidrel.metainfo.xml" ||
  fail "AppStream metadata names no MIT licence"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$build_dist/nidrel.6" 2>&1 > /dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
for size in 32 64 128 256; do
  icon="$build_dist/icons/nidrel-$size.png"
  file "$icon" | grep -q ": PNG image data, $size x $size, 8-bit/color RGB" ||
    fail "icon: $(file "$icon")"
done
[ "$faults" -eq 0 ]
