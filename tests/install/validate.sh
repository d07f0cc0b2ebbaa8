#!/bin/sh
# validate.sh WHAT SOURCE BUILD: the outside validators on what is installed.
# Exit code 77 (skipped) when the validator is not on this machine.
#   desktop   desktop-file-validate on the desktop entry
#   metainfo  appstreamcli validate on the AppStream metainfo
#   options   every option that a program's --help lists is in its man page
#   man       every man page rendered by groff -ww and man -l without a warning
#   deb       the CPack Debian package: its dependencies from dpkg-shlibdeps,
#             and no lintian error
set -eu
what=$1 source=$2 build=$3
need() {
  for tool; do
    command -v "$tool" >/dev/null 2>&1 || {
      echo "SKIP: $tool is not installed"
      exit 77
    }
  done
}

case $what in
  desktop)
    need desktop-file-validate
    desktop-file-validate "$source/packaging/fightfront.desktop"
    ;;
  metainfo)
    need appstreamcli
    appstreamcli validate --no-net "$source/packaging/io.github.fightfront.fightfront.metainfo.xml"
    ;;
  options)
    status=0
    for program in fightfront:6 fightfront-play:6 fightfront-preview:6 fightfront-record:1 grhtool:1; do
      name=${program%:*}
      page=$build/man/$name.${program#*:}
      for option in $("$build/$name" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$(echo "$option" | sed 's/-/\\\\-/g')" "$page" || {
          echo "FAIL: $name --help lists $option, $name(${program#*:}) does not"
          status=1
        }
      done
    done
    exit $status
    ;;
  man)
    need groff man
    status=0
    for page in "$build"/man/*.[16]; do
      warnings=$( (LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 "$page" && LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" >/dev/null) 2>&1)
      if [ -n "$warnings" ]; then
        echo "$page:"
        echo "$warnings"
        status=1
      fi
    done
    exit $status
    ;;
  deb)
    need cpack dpkg-shlibdeps dpkg-deb lintian
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
      cat "$work/cpack.log"
      exit 1
    }
    deb=$(ls "$work"/fightfront_*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2 libpng libx11; do
      case $depends in
        *"$lib"*) ;;
        *)
          echo "FAIL: Depends lacks $lib: $depends"
          exit 1
          ;;
      esac
    done
    lintian --fail-on error "$deb"
    # The package's program in /usr/games finds the package's pack: the same
    # run as the build folder's program on the pack beside it, from an empty
    # folder with an empty home.
    dpkg-deb -x "$deb" "$work/root"
    mkdir "$work/home" "$work/deb" "$work/built"
    set -- --video headless --no-sound --clock virtual --seed 3 --max-ticks 400
    (cd "$work/deb" && env -u FIGHTFRONT_DATA -u XDG_DATA_HOME HOME="$work/home" "$work/root/usr/games/fightfront" "$@") || {
      echo "FAIL: the packaged usr/games/fightfront ended with exit code $?"
      exit 1
    }
    (cd "$work/built" && "$build/fightfront" "$@")
    cmp -s "$work/deb/screen.vga" "$work/built/screen.vga" || {
      echo "FAIL: the packaged program and the built one differ"
      exit 1
    }
    echo "$(basename "$deb"): $(($(stat -c %s "$deb") / 1024)) KiB; Depends: $depends"
    ;;
  *)
    echo "validate.sh: unknown check $what" >&2
    exit 64
    ;;
esac
