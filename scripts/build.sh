#!/bin/sh
# Configures and builds into $BUILD (default build/); SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
build="${BUILD:-build}"
extra=""
[ "${SANITIZE:-0}" = 1 ] && extra="-DFIGHTFRONT_SANITIZE=ON -DFIGHTFRONT_BENCH=OFF"
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" $extra >/dev/null
cmake --build "$build" -j"$(nproc)"
