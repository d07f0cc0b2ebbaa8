#!/bin/sh
# Builds fightfront and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
build="${BUILD:-build}"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
