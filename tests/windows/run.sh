#!/bin/sh
# run.sh OUT PROGRAM.exe ARGS...: a program of the Windows build in OUT under
# Wine (cmake/wine-run.sh, the build's own prefix, SDL2.dll from OUT).
# run.sh OUT --native COMMAND ARGS...: COMMAND itself, for a test of this
# build that runs the Windows build's programs.
# Either: exit code 77 (skipped) when the Windows build is not there
# (windows.build was skipped).
set -eu
out=$1
shift
[ -f "$out/fightfront.exe" ] || { echo "no Windows build in $out: skipped"; exit 77; }
if [ "$1" = --native ]; then
  shift
  exec "$@"
fi
program=$1
shift
exec sh "$(dirname "$0")/../../cmake/wine-run.sh" "$out/wine" "$out" "$out/$program" "$@"
