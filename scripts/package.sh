#!/usr/bin/env bash
# Builds the Debian package nidrel_VERSION_ARCH.deb with CPack: a release
# build with Debian's build flags (hardening with bindnow), stripped, its
# dependencies found by dpkg-shlibdeps. The package is left in the build
# folder (default build-package/ in the source tree) and its path printed.
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$top/build-package}"
"$top/scripts/setup-debian.sh"
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

# Debian's flags, as a package build would use them.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# shellcheck disable=SC2153  # CPPFLAGS is one of the flags the eval sets
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
rm -rf "$build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
      -DNIDREL_TESTS=OFF -DNIDREL_TOOLS=ON >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/nidrel_*.deb
