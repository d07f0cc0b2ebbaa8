#!/bin/sh
# Configures and builds everything, tests included, into $BUILD (default
# build/); SANITIZE=1 builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, WERROR=1 makes every compiler warning an error,
# JOBS=N builds N at a time (default: one per core). The source folder may
# be read-only: nothing is written outside $BUILD (FIGHTFRONT_NO_SETUP=1
# also skips the check of what is installed, scripts/setup.sh).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
build="${BUILD:-build}"
extra="-DFIGHTFRONT_TESTS=ON -DFIGHTFRONT_BENCH=ON"
[ "${SANITIZE:-0}" = 1 ] && extra="-DFIGHTFRONT_TESTS=ON -DFIGHTFRONT_SANITIZE=ON -DFIGHTFRONT_BENCH=OFF"
[ "${WERROR:-0}" = 1 ] && extra="$extra -DFIGHTFRONT_WERROR=ON"
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" $extra >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
