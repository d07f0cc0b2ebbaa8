#!/bin/sh
# build.sh ROOT DATAPACK: the web build, its data pack made by the native
# generator DATAPACK; or exit code 77 (skipped) where its tools are missing.
set -eu
root=$1 datapack=$2
for tool in emcmake em++ node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "web build: $tool is missing (scripts/setup.sh installs it): skipped"
    exit 77
  fi
done
DATAPACK="$datapack" exec "$root/scripts/web.sh"
