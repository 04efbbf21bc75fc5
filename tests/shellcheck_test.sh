#!/usr/bin/env bash
# Every shell script of the source tree passes shellcheck (its settings are
# in .shellcheckrc at the top). Build trees (any folder with a CMakeCache.txt)
# and node_modules hold no scripts of the project and are left out.
# Usage: shellcheck_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v shellcheck > /dev/null ||
    { echo "shellcheck_test: shellcheck is not installed (scripts/setup-debian.sh installs it)" >&2; exit 1; }
mapfile -t scripts < <(find . \( -name .git -o -name node_modules -o \
    \( -type d -exec test -e '{}/CMakeCache.txt' \; \) \) -prune -o -type f -name '*.sh' -print | sort)
[ ${#scripts[@]} -gt 0 ] || { echo "shellcheck_test: no scripts found under $1" >&2; exit 1; }
shellcheck "${scripts[@]}"
echo "${#scripts[@]} scripts pass shellcheck"
