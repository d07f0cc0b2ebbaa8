#!/bin/sh
# Installs what building and testing fightfront needs, if it is missing;
# `setup.sh run` only what building the program and its pack needs.
# On Debian (dpkg and apt-get present) with apt-get, as root or through
# sudo, and only what is missing: when everything is there it runs no
# apt-get at all, not even an update. Elsewhere, or with neither root nor
# sudo, it says what to install and carries on. FIGHTFRONT_NO_SETUP=1 skips
# it altogether.
set -eu
[ "${FIGHTFRONT_NO_SETUP:-0}" = 1 ] && exit 0
packages="cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev libtomlplusplus-dev"
if [ "${1:-all}" != run ]; then
  # Tests: GoogleTest and Google Benchmark; Xvfb and xdotool for the window;
  # the validators of the installed files and dpkg-shlibdeps for the package.
  packages="$packages libgtest-dev libbenchmark-dev xvfb xdotool xauth x11-utils openbox python3 python3-jsonschema"
  packages="$packages desktop-file-utils appstream groff-base man-db dpkg-dev lintian"
  # The web build and its tests: emscripten, Chromium and npm, unless they
  # are on PATH already (an emsdk, a Chromium or Node.js of one's own).
  command -v em++ >/dev/null || packages="$packages emscripten"
  [ -n "${FIGHTFRONT_CHROMIUM:-}" ] || command -v chromium >/dev/null || command -v chromium-browser >/dev/null ||
    packages="$packages chromium"
  command -v npm >/dev/null || packages="$packages npm"
  # The site's scripts minified and its files gzipped smaller (web/make-site.mjs).
  packages="$packages zopfli node-terser"
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: no dpkg and apt-get here, so nothing is installed. Building and testing need what these" >&2
  echo "setup: Debian packages hold (install your system's own): $packages" >&2
  echo "setup: FIGHTFRONT_NO_SETUP=1 skips this." >&2
  exit 0
fi
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "setup: missing:$missing; neither root nor sudo, so nothing is installed:" >&2
  echo "setup: as root, apt-get install$missing (FIGHTFRONT_NO_SETUP=1 skips this check)" >&2
  exit 0
fi
echo "setup: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq $missing >/dev/null; }; then
  echo "setup: apt-get could not install$missing (FIGHTFRONT_NO_SETUP=1 skips this step)" >&2
  exit 1
fi
