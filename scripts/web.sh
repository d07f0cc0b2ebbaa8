#!/bin/sh
# The web build: the page in build-web/site/ and the Node entry
# build-web/node/fightfront.js, from the same sources as the native program.
#
#   ./scripts/web.sh          builds (again only what changed)
#   ./scripts/web.sh serve    builds, then serves the page on 127.0.0.1:8080
#
# Needs emscripten, Node.js and npm (scripts/setup.sh installs them). The
# data pack is made by the native generator (in build-web/native, or taken
# from DATA=DIR when given).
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
if ! cmp -s package-lock.json node_modules/.package-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error >&2
fi

if [ -n "${DATA:-}" ]; then
  data=$(cd "$DATA" && pwd)
else
  cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DFIGHTFRONT_TESTS=OFF -DFIGHTFRONT_BENCH=OFF >/dev/null
  cmake --build "$out/native" --target datapack_files -j"$(nproc)" >/dev/null
  data="$out/native/data"
fi

if [ ! -f "$out/wasm/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=MinSizeRel -DFIGHTFRONT_WEB_OUT="$out" \
    -DFIGHTFRONT_DATAPACK_DIR="$data" >/dev/null
else
  cmake -S . -B "$out/wasm" -DFIGHTFRONT_DATAPACK_DIR="$data" >/dev/null
fi
cmake --build "$out/wasm" -j"$(nproc)"

if [ "${1:-}" = serve ]; then
  exec node web/serve.mjs "$out/site" "${PORT:-8080}"
fi
