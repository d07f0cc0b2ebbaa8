#!/bin/sh
# The web build, from the same sources as the native program, into the
# folder WEB_BUILD (default build-web/; a relative one is taken from the
# source folder, as test.sh takes BUILD): the page in site/ and the Node
# entry node/fightfront.js, with npm's packages in npm/, the native
# generator in native/ and the WebAssembly build in wasm/. Nothing is
# written into the source tree.
#
#   ./scripts/web.sh          builds (again only what changed)
#   ./scripts/web.sh serve    builds, then serves the page on 127.0.0.1:8080
#
# Needs emscripten, Node.js, npm, zopfli and terser (scripts/setup.sh
# installs them). The data pack is painted by the native generator:
# DATAPACK=PROGRAM, or the one built in native/.
set -eu
action=${1:-}
cd "$(dirname "$0")/.."
mkdir -p "${WEB_BUILD:-build-web}"
out=$(cd "${WEB_BUILD:-build-web}" && pwd)
for tool in emcmake em++ node npm zopfli; do
  command -v "$tool" >/dev/null || { echo "web: $tool is missing: run scripts/setup.sh" >&2; exit 1; }
done
# The NodeSource node does not look in Debian's folder of Node modules, which
# emscripten and the site's minifier (terser) need.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
node -e 'require("terser")' 2>/dev/null || { echo "web: terser (node-terser) is missing: run scripts/setup.sh" >&2; exit 1; }

# npm packages as package-lock.json pins them, in npm/node_modules, installed
# again when it changed.
npm_dir="$out/npm"
if ! cmp -s package-lock.json "$npm_dir/node_modules/.fightfront-lock" 2>/dev/null; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp package.json package-lock.json "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error >&2)
  cp package-lock.json "$npm_dir/node_modules/.fightfront-lock"
fi

# The native generator of the data pack; the web build paints the pack with
# it whenever it changed.
if [ -n "${DATAPACK:-}" ]; then
  datapack=$(cd "$(dirname "$DATAPACK")" && pwd)/$(basename "$DATAPACK")
else
  cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DFIGHTFRONT_TESTS=OFF -DFIGHTFRONT_BENCH=OFF >/dev/null
  cmake --build "$out/native" --target datapack -j"${JOBS:-$(nproc)}" >/dev/null
  datapack="$out/native/tools/datapack/datapack"
fi

werror=OFF
[ "${WERROR:-0}" = 1 ] && werror=ON
set -- -DFIGHTFRONT_WEB_OUT="$out" -DFIGHTFRONT_DATAPACK="$datapack" -DFIGHTFRONT_NODE_MODULES="$npm_dir/node_modules" \
  -DFIGHTFRONT_WERROR="$werror"
if [ ! -f "$out/wasm/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=MinSizeRel "$@" >/dev/null
else
  cmake -S . -B "$out/wasm" "$@" >/dev/null
fi
cmake --build "$out/wasm" -j"${JOBS:-$(nproc)}"

if [ "$action" = serve ]; then
  exec node web/serve.mjs "$out/site" "${PORT:-8080}"
fi
