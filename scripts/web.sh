#!/usr/bin/env bash
# Builds the game as a web page with Debian's emscripten into build-web/ and
# serves it on 127.0.0.1: ./scripts/web.sh [PORT]. With --build-only [DIR]
# it builds (into DIR when given) and stops; --help prints the usage. Installs
# emscripten where it is missing, and chromium where there is no browser.
#
# Quirks of Debian's emscripten, handled here:
# - Its system libraries come prebuilt in a frozen cache
#   (/usr/share/emscripten/cache): EM_CACHE must not point elsewhere, and
#   nothing that would build a library variant the cache lacks can be used.
# - Its JavaScript optimiser needs Debian's node modules (acorn from
#   node-acorn) in /usr/share/nodejs, which only Debian's own node looks in:
#   NODE_PATH names the folder for any other node on PATH.
# - The node build (nidrel-node.js) would load its .wasm with node's fetch,
#   which fails on a file path (node 18 and later have one unless run with
#   --no-experimental-fetch); web/node.js takes fetch away, so it runs as
#   plain "node nidrel-node.js" with no flag.
# - Its cmake wrapper is emcmake; the toolchain file is found through it.
set -euo pipefail
usage() {
  cat <<'EOF'
usage: ./scripts/web.sh [PORT]          build the game as a web page into build-web/ and
                                        serve it on 127.0.0.1:PORT (default 8012)
       ./scripts/web.sh --build-only [DIR]
                                        build it (into DIR, default build-web/) and stop
       ./scripts/web.sh --help          this text
EOF
}
# The arguments are looked at before anything is installed or built.
case "${1:-}" in
  --help | -h)
    [ $# -eq 1 ] || { usage >&2; exit 2; }
    usage
    exit 0 ;;
  --build-only) [ $# -le 2 ] || { usage >&2; exit 2; } ;;
  "") [ $# -le 1 ] || { usage >&2; exit 2; } ;;
  *)
    if [ $# -ne 1 ] || ! [[ "$1" =~ ^[0-9]{1,5}$ ]] || [ "$1" -lt 1 ] || [ "$1" -gt 65535 ]; then
      usage >&2
      exit 2
    fi ;;
esac
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-web"
if [ "${1:-}" = "--build-only" ] && [ -n "${2:-}" ]; then build=$2; fi

need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v node >/dev/null || need+=(nodejs)
# A browser to play in, where there is none (not for a build alone).
[ "${1:-}" = "--build-only" ] || command -v chromium >/dev/null || command -v x-www-browser >/dev/null || command -v firefox >/dev/null ||
  need+=(chromium)
# shellcheck source=apt-install.sh
. "$top/scripts/apt-install.sh"
[ ${#need[@]} -eq 0 ] || apt_install "${need[@]}"

unset EM_CACHE
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DNIDREL_TOOLS=OFF >/dev/null
cmake --build "$build" -j 4

[ "${1:-}" = "--build-only" ] && exit 0
port=${1:-8012}
echo "Play at http://127.0.0.1:$port/nidrel.html"
cd "$build"
exec python3 -m http.server --bind 127.0.0.1 "$port"
