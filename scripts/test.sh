#!/bin/sh
# Builds fightfront and runs every test (BUILD, JOBS and the rest as for
# scripts/build.sh).
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
build="${BUILD:-build}"
ctest --test-dir "$build" --output-on-failure -j"${JOBS:-$(nproc)}"
