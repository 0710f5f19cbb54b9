#!/usr/bin/env bash
# The game in a browser: builds the web site and serves it on this machine.
#   ./scripts/web.sh          builds, then serves build-web/site on 127.0.0.1 (VELMORA_WEB_PORT, default 8025)
#   ./scripts/web.sh build    only builds: the whole site in build-web/site/, servable by any static server
# The C libraries are compiled for the web once, from Debian's source packages, into build-web/libs/ and
# reused by later builds. VELMORA_JOBS sets the number of parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"
case "$mode" in
  build|serve) ;;
  *) echo "usage: $0 [build]" >&2; exit 2 ;;
esac
./scripts/deps.sh web
jobs="${VELMORA_JOBS:-$(nproc)}"
export VELMORA_JOBS="$jobs"
# Debian's emscripten finds its JavaScript tools' modules (acorn) in Debian's node folder.
export NODE_PATH=/usr/share/nodejs
./host/web/build-libs.sh build-web/libs
prefix="$PWD/build-web/libs/prefix"
site="$PWD/build-web/site"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=
# The asset generator runs under node as a step of the build; node's own fetch confuses this emscripten's loader.
emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DVELMORA_SITE_DIR="$site" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch" >/dev/null
cmake --build build-web/game -j"$jobs"
size=$(du -sb "$site" | cut -f1)
build=$(sed -n "s/^const BUILD = '\(.*\)';$/\1/p" "$site/sw.js")
echo "the site is in build-web/site/ ($((size / 1024)) KiB, build $build)"
[ "$mode" = build ] && exit 0
port="${VELMORA_WEB_PORT:-8025}"
echo "serving Velmora Tales at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
