#!/bin/sh
# Runs a program of the Windows build under Wine, for the build's own steps
# (the data pack, the icon) and its tests: no display needed for console
# programs, the build folder's own Wine prefix (made on first use), no
# prompts for Mono or Gecko, DLLs (SDL2.dll) from DLL-FOLDER.
#   wine-run.sh WINE-PREFIX DLL-FOLDER PROGRAM.exe ARGUMENTS...
#   wine-run.sh WINE-PREFIX DLL-FOLDER --init    (only makes the prefix)
set -eu
export WINEPREFIX="$1"
export WINEPATH="$2"
shift 2
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Steps that run in parallel would each make the prefix: one makes it.
  mkdir -p "$WINEPREFIX"
  # shellcheck disable=SC2016
  flock "$WINEPREFIX" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init && wineserver --wait; }' \
    >/dev/null 2>&1
fi
[ "$1" = --init ] && exit 0
exec wine "$@"
