#!/bin/sh
# The Windows build: the same tree cross-compiled for 64-bit Windows with
# Debian's MinGW-w64, into $BUILD (default build-win/), and the zip a Windows
# player unpacks: $BUILD/fightfront-VERSION-win64.zip.
#
#   ./scripts/windows.sh          builds the programs and the zip
#   ./scripts/windows.sh tests    builds the test programs too
#
# SDL2 (a DLL) and libpng (static) are not packaged for MinGW-w64: they are
# built once from Debian's own source packages, with GoogleTest from
# /usr/src/googletest and toml++ as headers only, into $BUILD/cache/prefix;
# a rerun reuses them. Programs made in the build (the data pack, the icon)
# run under Wine with a prefix of the build's own, $BUILD/wine.
# Installs what it needs with apt-get, unless FIGHTFRONT_NO_SETUP=1.
# JOBS (default 8) parallel compiles.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
case "${BUILD:-build-win}" in
  /*) out="${BUILD}" ;;
  *) out="$root/${BUILD:-build-win}" ;;
esac
cache="$out/cache"
prefix="$cache/prefix"
jobs="${JOBS:-8}"
host=x86_64-w64-mingw32
say() { echo "windows: $*" >&2; }

# --- What the build needs, from Debian ---------------------------------------
# The cross compilers with the posix thread model, the MinGW-w64 headers and
# zlib; Wine; windres's input from icotool; dpkg-source to unpack the
# source packages; the headers of toml++ and the sources of GoogleTest.
packages="cmake make pkg-config g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev"
packages="$packages binutils-mingw-w64-x86-64 wine wine64 zip icoutils dpkg-dev xz-utils"
packages="$packages libtomlplusplus-dev googletest"
if [ "${FIGHTFRONT_NO_SETUP:-0}" != 1 ]; then
  missing=""
  for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    say "installing$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    # Another install may hold apt's locks for a while: wait for it.
    tries=0
    until $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq; do
      tries=$((tries + 1))
      [ "$tries" -lt 10 ] || { say "apt-get update keeps failing"; exit 1; }
      sleep 30
    done
    # shellcheck disable=SC2086
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq $missing >/dev/null
  fi
fi
for tool in $host-g++-posix $host-windres icotool wine zip dpkg-source cmake; do
  command -v "$tool" >/dev/null || { say "$tool is missing (FIGHTFRONT_NO_SETUP=1?)"; exit 1; }
done

# --- The libraries, built once into the cache ---------------------------------
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$cache"
# A changed toolchain file builds every library again.
if ! cmp -s "$toolchain" "$cache/toolchain.cmake"; then
  rm -rf "$prefix" "$cache/build"
fi
mkdir -p "$prefix"

# apt with a list of its own: deb-src lines for the Debian suites that
# /etc/apt configures, read into $cache/apt, so that the system's sources
# stay as they are.
apt_options=""
apt_sources() {
  [ -n "$apt_options" ] && return 0
  a="$cache/apt"
  mkdir -p "$a/lists/partial" "$a/archives/partial" "$a/sources"
  : >"$a/sources/debian-src.sources"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*\/debian(-security)?\/?(\n|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$a/sources/debian-src.sources"
  done
  : >"$a/sources/debian-src.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's|^deb\([[:space:]].*/debian\(-security\)\?/\?[[:space:]].*\)$|deb-src\1|p' "$f" >>"$a/sources/debian-src.list"
  done
  apt_options="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$a/sources
    -o Dir::State::Lists=$a/lists -o Dir::Cache=$a -o APT::Sandbox::User=root"
  # shellcheck disable=SC2086
  apt-get $apt_options update -qq
}

# fetch SOURCE BINARY: unpacks Debian's source package SOURCE into
# $cache/src and prints its folder: the version of the installed package
# BINARY when the archive still serves it, else the newest one served.
fetch() {
  if [ -f "$cache/src/$1.folder" ] && [ -d "$(cat "$cache/src/$1.folder")" ]; then
    cat "$cache/src/$1.folder"
    return 0
  fi
  apt_sources
  mkdir -p "$cache/src"
  installed=$(dpkg-query -W -f='${Version}' "$2" 2>/dev/null || true)
  # shellcheck disable=SC2086
  served=$(apt-cache $apt_options showsrc "$1" | sed -n 's/^Version: //p' | sort -u -r -V)
  for v in $installed $served; do
    rm -rf "$cache/src/download"
    mkdir -p "$cache/src/download"
    # shellcheck disable=SC2086
    (cd "$cache/src/download" && apt-get $apt_options source -qq --download-only "$1=$v" >/dev/null 2>&1) || continue
    upstream=${v#*:}
    folder="$cache/src/$1-${upstream%-*}"
    rm -rf "$folder"
    # apt checked the files against the archive's signed index; dpkg-source's
    # own check of the .dsc needs the keys of Debian's developers.
    if ! log=$(dpkg-source --no-check -x "$cache/src/download/"*.dsc "$folder" 2>&1); then
      echo "$log" >&2
      say "could not unpack $1 $v"
      exit 1
    fi
    rm -rf "$cache/src/download"
    [ "$v" = "$installed" ] || say "$1 $installed is not served; using $v"
    echo "$folder" >"$cache/src/$1.folder"
    echo "$folder"
    return 0
  done
  say "no version of the source package $1 could be fetched"
  exit 1
}

# cross_cmake SOURCE BUILD OPTIONS...: configures SOURCE for Windows,
# optimised for size (the zip holds at most 3 MB), through ccache where
# there is one.
launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cross_cmake() {
  source_dir=$1 build_dir=$2
  shift 2
  # shellcheck disable=SC2086
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DFIGHTFRONT_WIN_PREFIX="$prefix" $launcher "$@" >/dev/null
}

# library NAME SOURCE BINARY LICENCE OPTIONS...: builds Debian's source
# package SOURCE (the version of the installed package BINARY) into the
# prefix with OPTIONS, and its upstream LICENCE file with Debian's copyright
# record into share/licenses/NAME.txt. Built again when OPTIONS change.
library() {
  name=$1 package=$2 binary=$3 licence=$4
  shift 4
  [ "$(cat "$prefix/.$name" 2>/dev/null)" = "$*" ] && return 0
  src=$(fetch "$package" "$binary")
  say "building $name from $(basename "$src")"
  rm -rf "$cache/build/$name"
  cross_cmake "$src" "$cache/build/$name" "$@"
  cmake --build "$cache/build/$name" -j"$jobs" >/dev/null
  cmake --install "$cache/build/$name" --strip >/dev/null
  mkdir -p "$prefix/share/licenses"
  {
    cat "$src/$licence"
    printf '\n%s\n%s\n\n' "----------------------------------------------------------------------------" \
      "Debian's record of the copyright and licences of $(basename "$src"):"
    cat "$src/debian/copyright"
  } >"$prefix/share/licenses/$name.txt"
  echo "$*" >"$prefix/.$name"
}

# SDL2 as a DLL, without what the programs never use (its render API and
# its drivers, OpenGL, Vulkan, haptic, sensors, power, locale, URLs): their
# functions stay, and fail. The window shows a software frame buffer
# (GDI), the pads go through XInput, DirectInput, Windows.Gaming.Input and
# HIDAPI, the sound through WASAPI or DirectSound, the tests' through the
# disk driver.
library SDL2 libsdl2 libsdl2-dev LICENSE.txt -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
  -DSDL_RENDER=OFF -DSDL_RENDER_D3D=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_HAPTIC=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
library libpng libpng1.6 libpng-dev LICENSE -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON

if [ ! -f "$prefix/.googletest" ]; then
  say "building GoogleTest from /usr/src/googletest"
  cross_cmake /usr/src/googletest "$cache/build/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$cache/build/googletest" -j"$jobs" >/dev/null
  cmake --install "$cache/build/googletest" >/dev/null
  dpkg-query -W -f='${Version}\n' googletest >"$prefix/.googletest"
fi

# toml++ as headers only: Debian's .pc file names its shared library, which
# is built for Linux; this one compiles the library into the program. Its
# numbers are read with std::from_chars (GCC 12 has it for floating point
# too; toml++ assumes an older GCC), not through a string stream, whose
# locales would add most of a megabyte to fightfront.exe.
toml_flags="-DTOML_HEADER_ONLY=1 -DTOML_FLOAT_CHARCONV=1"
version=$(dpkg-query -W -f='${Version}' libtomlplusplus-dev)
if [ "$(cat "$prefix/.tomlplusplus" 2>/dev/null)" != "$version $toml_flags" ]; then
  rm -rf "$prefix/include/toml++"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  cp -R /usr/include/toml++ "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/tomlplusplus.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include

Name: tomlplusplus
Description: TOML config file parser and serializer for C++ (header-only)
Version: ${version%%+*}
Cflags: -I\${includedir} $toml_flags
EOF
  echo "$version $toml_flags" >"$prefix/.tomlplusplus"
  # CMake keeps what pkg-config said: configure the tree afresh.
  rm -f "$out/CMakeCache.txt"
fi
cp "$toolchain" "$cache/toolchain.cmake"

# --- The tree -----------------------------------------------------------------
tests=OFF
[ "${1:-}" = tests ] && tests=ON
werror=OFF
[ "${WERROR:-0}" = 1 ] && werror=ON
cross_cmake "$root" "$out" -DFIGHTFRONT_TESTS="$tests" -DFIGHTFRONT_BENCH=OFF -DFIGHTFRONT_WERROR="$werror"
cmake --build "$out" -j"$jobs"
cmake --build "$out" --target windows_zip
