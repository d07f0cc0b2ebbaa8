#!/bin/sh
# setup_test.sh SETUP: scripts/setup.sh run with a PATH of stand-ins only:
# dpkg-query says every package is installed but those in $MISSING,
# apt-get and sudo write their command lines to a log (apt-get fails when
# $APT_FAILS is set), id -u answers $UID_IS. Each case gives the expected
# exit code, log and a piece of standard error.
set -eu
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/nodpkg"
ln -s "$(command -v grep)" "$work/bin/grep"
ln -s "$(command -v grep)" "$work/nodpkg/grep"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for p in $MISSING; do
  [ "$p" = "$3" ] && exit 1
done
echo "install ok installed"
FAKE
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$LOG"
[ -z "${APT_FAILS:-}" ]
FAKE
cat >"$work/bin/sudo" <<'FAKE'
#!/bin/sh
echo "sudo" >>"$LOG"
exec "$@"
FAKE
cat >"$work/bin/id" <<'FAKE'
#!/bin/sh
echo "$UID_IS"
FAKE
cp "$work/bin/id" "$work/nodpkg/id"
chmod +x "$work"/bin/* "$work"/nodpkg/*

failures=0
cases=0
# check NAME CODE LOG STDERR_PIECE [ARGS...], with the stand-ins' answers in
# missing, uid, skip, apt_fails and path; an empty STDERR_PIECE: nothing said.
check() {
  name=$1 code=$2 log=$3 piece=$4
  shift 4
  cases=$((cases + 1))
  : >"$work/log"
  got=0
  env -i PATH="$path" LOG="$work/log" MISSING="$missing" UID_IS="$uid" FIGHTFRONT_NO_SETUP="$skip" \
    APT_FAILS="$apt_fails" /bin/sh "$setup" "$@" 2>"$work/err" || got=$?
  said=no
  if [ -z "$piece" ]; then [ -s "$work/err" ] || said=yes; elif grep -qF -- "$piece" "$work/err"; then said=yes; fi
  if [ "$got" != "$code" ] || [ "$(cat "$work/log")" != "$log" ] || [ "$said" != yes ]; then
    echo "FAIL $name: exit code $got (expected $code); log:"
    cat "$work/log"
    echo "standard error:"
    cat "$work/err"
    failures=$((failures + 1))
  fi
}
missing="" uid=0 skip="" apt_fails="" path=$work/bin
check "all there" 0 "" ""
check "all there, run" 0 "" "" run
# Two packages of the tests missing: GoogleTest and lintian.
missing="libgtest-dev lintian"
check "two missing, root" 0 "apt-get update -qq
apt-get install -y -qq libgtest-dev lintian" "setup: installing libgtest-dev lintian"
check "two missing, run needs neither" 0 "" "" run
uid=1000
check "two missing, sudo" 0 "sudo
apt-get update -qq
sudo
apt-get install -y -qq libgtest-dev lintian" "setup: installing libgtest-dev lintian"
uid=0 apt_fails=1
check "apt-get fails" 1 "apt-get update -qq" "could not install libgtest-dev lintian"
apt_fails="" skip=1
check "skipped" 0 "" ""
skip="" uid=1000
rm "$work/bin/sudo"
check "neither root nor sudo" 0 "" "apt-get install libgtest-dev lintian"
uid=0 path=$work/nodpkg
check "no dpkg" 0 "" "nothing is installed"
echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
