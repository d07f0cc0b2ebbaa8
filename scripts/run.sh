#!/bin/sh
# Builds what running needs, the programs and the data pack, and starts the
# game through its caller, fightfront-play, in the results folder play/ of
# the build folder: title, set-up, the preview of the match, title again.
# Arguments are passed on (e.g. --scale 4, --fight COMMAND). Quiet: a line per
# step, the compiler's output only when a step fails. A build folder
# configured before (by test.sh) is used as it is.
set -eu
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
mkdir -p "$build"
log="$build/run.log"

step() {
  what=$1
  shift
  echo "run.sh: $what" >&2
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: $what failed" >&2
    exit 1
  fi
}

step "installing what building needs, if missing" ./scripts/setup.sh run
if [ ! -f "$build/CMakeCache.txt" ]; then
  step "configuring $build" cmake -S . -B "$build" -DFIGHTFRONT_TESTS=OFF -DFIGHTFRONT_BENCH=OFF
fi
step "building the programs and the data pack" cmake --build "$build" -j"$(nproc)" --target fightfront-play datapack_files
echo "run.sh: starting $build/fightfront-play in $build/play" >&2
exec "$build/fightfront-play" --dir "$build/play" "$@"
