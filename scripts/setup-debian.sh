#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, where missing.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev hershey-fonts-data
          libgtest-dev libbenchmark-dev xvfb xauth xdotool libx11-dev clang libclang-rt-dev
          dpkg-dev file lintian desktop-file-utils appstream man-db)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
