#!/bin/sh
# Installs what building and testing fightfront needs, if it is missing;
# `setup.sh run` only what building the program and its pack needs.
# Debian 12: apt-get as root, sudo otherwise.
set -eu
packages="cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev libtomlplusplus-dev"
if [ "${1:-all}" != run ]; then
  # Tests: GoogleTest and Google Benchmark; Xvfb and xdotool for the window;
  # the validators of the installed files and dpkg-shlibdeps for the package.
  packages="$packages libgtest-dev libbenchmark-dev xvfb xdotool xauth x11-utils openbox python3 python3-jsonschema"
  packages="$packages desktop-file-utils appstream groff-base man-db dpkg-dev lintian"
  # The web build and its tests: emscripten, Chromium, and npm where no
  # Node.js with npm is on PATH.
  packages="$packages emscripten chromium"
  command -v npm >/dev/null || packages="$packages npm"
fi
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "setup: installing$missing" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq $missing >/dev/null
