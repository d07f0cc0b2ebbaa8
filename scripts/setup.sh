#!/bin/sh
# Installs what building and testing fightfront needs, if it is missing.
# Debian 12: apt-get as root, sudo otherwise.
set -eu
packages="cmake g++ make pkg-config libsdl2-dev libpng-dev libtomlplusplus-dev libgtest-dev libbenchmark-dev xvfb xdotool xauth x11-utils openbox"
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
