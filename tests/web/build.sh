#!/bin/sh
# build.sh ROOT DATAPACK OUT: the web build into OUT, its data pack made by
# the native generator DATAPACK; or exit code 77 (skipped) where its tools
# are missing.
set -eu
root=$1 datapack=$2 out=$3
for tool in emcmake em++ node npm zopfli; do
  if ! command -v "$tool" >/dev/null; then
    echo "web build: $tool is missing (scripts/setup.sh installs it): skipped"
    exit 77
  fi
done
if ! NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs" node -e 'require("terser")' 2>/dev/null; then
  echo "web build: terser (node-terser) is missing (scripts/setup.sh installs it): skipped"
  exit 77
fi
WEB_BUILD="$out" DATAPACK="$datapack" exec "$root/scripts/web.sh"
