#!/bin/sh
# launch.sh PROGRAM ARGS...: the Windows build's program of PROGRAM's name
# (PROGRAM.exe in FIGHTFRONT_WINDOWS_BUILD) under Wine in PROGRAM's place;
# any other program (Xvfb, xdotool, a stand-in) is PROGRAM itself. The tests
# of the Linux build run their programs through it when
# FIGHTFRONT_TEST_LAUNCHER names it (tests/support/program.h). Wine's prefix:
# FIGHTFRONT_WINE_PREFIX, else the build's own.
set -eu
build=${FIGHTFRONT_WINDOWS_BUILD:?the Windows build folder}
prefix=${FIGHTFRONT_WINE_PREFIX:-$build/wine}
name=$(basename "$1")
case $name in
  fightfront | fightfront-play | fightfront-preview | fightfront-record | grhtool | datapack)
    exe=$build/$name.exe
    [ "$name" != datapack ] || exe=$build/tools/datapack/datapack.exe
    [ -f "$exe" ] || { echo "launch.sh: no $exe" >&2; exit 127; }
    shift
    exec sh "$(dirname "$0")/../../cmake/wine-run.sh" "$prefix" "$build" "$exe" "$@"
    ;;
esac
exec "$@"
