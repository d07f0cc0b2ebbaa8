#!/bin/sh
# The web build: the page in build-web/site/ and the Node entry
# build-web/node/fightfront.js, from the same sources as the native program.
#
#   ./scripts/web.sh          builds (again only what changed)
#   ./scripts/web.sh serve    builds, then serves the page on 127.0.0.1:8080
#
# Needs emscripten, Node.js and npm (scripts/setup.sh installs them). The
# data pack is made by the native generator: DATAPACK=PATH, or the one built
# in build-web/native.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-web"
for tool in emcmake em++ node npm; do
  command -v "$tool" >/dev/null || { echo "web: $tool is missing: run scripts/setup.sh" >&2; exit 1; }
done
# The NodeSource node does not look in Debian's folder of Node modules, which
# emscripten needs.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# npm packages as package-lock.json pins them, installed again when it changed.
if ! cmp -s package-lock.json node_modules/.fightfront-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error >&2
  cp package-lock.json node_modules/.fightfront-lock
fi

# The data pack, from the native generator, into build-web/pack; a file is
# replaced only when its bytes changed, so that an unchanged pack is not
# packed again.
if [ -n "${DATAPACK:-}" ]; then
  datapack=$DATAPACK
else
  cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DFIGHTFRONT_TESTS=OFF -DFIGHTFRONT_BENCH=OFF >/dev/null
  cmake --build "$out/native" --target datapack -j"$(nproc)" >/dev/null
  datapack="$out/native/tools/datapack/datapack"
fi
data="$out/pack"
fresh="$out/pack.new"
rm -rf "$fresh"
"$datapack" "$fresh"
mkdir -p "$data"
for f in "$data"/*; do
  [ -e "$f" ] && [ ! -e "$fresh/${f##*/}" ] && rm -f "$f"
done
for f in "$fresh"/*; do
  cmp -s "$f" "$data/${f##*/}" || cp "$f" "$data/"
done
rm -rf "$fresh"

werror=OFF
[ "${WERROR:-0}" = 1 ] && werror=ON
if [ ! -f "$out/wasm/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=MinSizeRel -DFIGHTFRONT_WEB_OUT="$out" \
    -DFIGHTFRONT_DATAPACK_DIR="$data" -DFIGHTFRONT_WERROR="$werror" >/dev/null
else
  cmake -S . -B "$out/wasm" -DFIGHTFRONT_DATAPACK_DIR="$data" -DFIGHTFRONT_WERROR="$werror" >/dev/null
fi
cmake --build "$out/wasm" -j"$(nproc)"

if [ "${1:-}" = serve ]; then
  exec node web/serve.mjs "$out/site" "${PORT:-8080}"
fi
