#!/usr/bin/env bash
# Installs the Debian packages that are missing. With --play, only what
# building and playing the game needs; else also what the tests, the fuzzing,
# the package and the web build need, and the browser test's playwright-core
# (tests/web/package-lock.json) into tests/web/node_modules.
#   setup-debian.sh [--play]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  "" | --play) ;;
  *) echo "usage: setup-debian.sh [--play]" >&2; exit 2 ;;
esac
# shellcheck source=apt-install.sh
. "$top/scripts/apt-install.sh"

# The compiler and build tools, SDL2 for the window, libpng for snapshots,
# and the Hershey fonts whose glyphs are built into the game.
play_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev hershey-fonts-data)
if [ "${1:-}" = "--play" ]; then
  apt_install "${play_packages[@]}"
  exit 0
fi

# The tests and benchmarks, the window tests under Xvfb, shellcheck for the
# scripts, fuzzing with clang, the package and its checks, and the web build
# and its tests: Debian's emscripten, chromium and (where no node is
# installed yet) nodejs and npm.
# A node from elsewhere brings its own npm, which Debian's npm package would
# conflict with.
packages=("${play_packages[@]}"
          libgtest-dev libbenchmark-dev xvfb xauth xdotool libx11-dev shellcheck clang libclang-rt-dev
          dpkg-dev file lintian desktop-file-utils appstream man-db emscripten chromium)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
apt_install "${packages[@]}"

# playwright-core drives Debian's /usr/bin/chromium; it never fetches a
# browser of its own.
web="$top/tests/web"
installed_as_locked='
  const locked = require("./package-lock.json").packages["node_modules/playwright-core"].version;
  let installed = "";
  try { installed = require("./node_modules/playwright-core/package.json").version; } catch (e) {}
  process.exit(locked === installed ? 0 : 1);'
if ! (cd "$web" && node -e "$installed_as_locked"); then
  (cd "$web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
