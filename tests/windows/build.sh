#!/bin/sh
# build.sh ROOT OUT: the Windows build with its test programs into OUT
# (scripts/windows.sh, which installs what it needs); exit code 77
# (skipped) where its tools are missing and cannot be installed here.
set -eu
root=$1 out=$2
missing=""
for tool in x86_64-w64-mingw32-g++-posix wine icotool zip dpkg-source; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  if [ "${FIGHTFRONT_NO_SETUP:-0}" = 1 ] || ! command -v apt-get >/dev/null ||
    { [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; }; then
    echo "windows build:$missing missing and not to be installed here: skipped"
    exit 77
  fi
fi
BUILD="$out" exec "$root/scripts/windows.sh" tests
