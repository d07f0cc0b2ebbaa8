#!/bin/sh
# Builds fightfront and runs it on the default data pack; arguments are
# passed on (e.g. --scale 4, --video headless).
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
exec build/fightfront --data build/data "$@"
