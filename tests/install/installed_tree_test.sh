#!/bin/sh
# installed_tree_test.sh BUILD: installs the build with DESTDIR under a prefix
# of its own, then from an unrelated empty directory runs the installed
# fightfront on the installed pack, the installed fightfront-preview on its
# set-up, and the installed fightfront-play for two rounds with a stand-in
# fight program, ending on a scripted quit.
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR=$work/stage cmake --install "$build" --prefix /opt/fightfront >/dev/null
root=$work/stage/opt/fightfront
for f in bin/fightfront bin/fightfront-play bin/fightfront-preview bin/fightfront-record bin/grhtool \
  share/fightfront/pal share/fightfront/data.dat share/fightfront/b1.wav share/man/man6/fightfront.6.gz \
  share/man/man6/fightfront-play.6.gz share/man/man6/fightfront-preview.6.gz \
  share/man/man1/fightfront-record.1.gz share/man/man1/grhtool.1.gz \
  share/applications/fightfront.desktop share/metainfo/io.github.fightfront.fightfront.metainfo.xml \
  share/icons/hicolor/16x16/apps/fightfront.png share/icons/hicolor/256x256/apps/fightfront.png \
  share/doc/fightfront/README.md share/doc/fightfront/docs/handoff.md share/doc/fightfront/docs/record.schema.json \
  share/doc/fightfront/copyright \
  share/doc/fightfront/LICENSE share/doc/fightfront/licenses/tomlplusplus.txt; do
  [ -f "$root/$f" ] || fail "not installed: $f"
done
[ "$(find "$root/share/fightfront" -type f | wc -l)" -eq 32 ] || fail "the installed pack does not hold its 32 files"

# Nothing else to find the pack by: no FIGHTFRONT_DATA, an empty home.
mkdir "$work/home" "$work/empty" "$work/results"
unset FIGHTFRONT_DATA XDG_DATA_HOME XDG_STATE_HOME FIGHTFRONT_FIGHT
export HOME="$work/home"
cd "$work/empty"
set -- --video headless --no-sound --clock virtual --seed 3 --max-ticks 400
"$root/bin/fightfront" "$@" || fail "the installed fightfront ended with exit code $?"
[ "$(ls)" = screen.vga ] || fail "expected only screen.vga in the current directory, found: $(ls)"
# The installed pack is the built one: the same run from the build folder's
# program (which takes the pack beside it) leaves the same state file.
mkdir "$work/built" && cd "$work/built"
"$build/fightfront" "$@" || fail "the built fightfront ended with exit code $?"
cmp -s "$work/empty/screen.vga" "$work/built/screen.vga" || fail "the installed and the built pack differ"

# The preview finds the installed pack too, writes nothing it is not asked
# for, and shows the same picture as the built one.
cd "$work/empty"
"$root/bin/fightfront-preview" --video headless --clock virtual --pause 1 screen.vga ||
  fail "the installed fightfront-preview ended with exit code $?"
[ "$(ls)" = screen.vga ] || fail "the preview wrote into the current directory: $(ls)"
"$root/bin/fightfront-preview" --video headless --clock virtual --pause 1 --state "$work/shown.vga" screen.vga
"$build/fightfront-preview" --video headless --clock virtual --pause 1 --state "$work/built/shown.vga" screen.vga
cmp -s "$work/shown.vga" "$work/built/shown.vga" || fail "the installed and the built preview differ"

# The caller: the idle demo, the stand-in fight program, a contest, the fight
# program again, then the quit item.
cd "$work/empty"
rm screen.vga
printf '# no keys: the idle demo\n' >round.txt
printf '5 s\n12 w\n19 s\n30 s\n45 s\n' >next1.txt
printf '10 x\n16 kp2\n30 kp5\n' >next2.txt
cat >fight.sh <<FIGHT
#!/bin/sh
contest=no; [ -f Contest.dat ] && contest=yes
echo "exit=\$FIGHTFRONT_EXIT state=\$1 contest=\$contest" >>"$work/fight.log"
n=\$(wc -l <"$work/fight.log")
cp "$work/empty/next\$n.txt" "$work/empty/round.txt"
FIGHT
"$root/bin/fightfront-play" --dir "$work/results" --fight "sh $work/empty/fight.sh" \
  --video headless --no-sound --seed 3 --input round.txt || fail "fightfront-play ended with exit code $?"
expected="exit=0 state=$work/results/screen.vga contest=no
exit=2 state=$work/results/screen.vga contest=yes"
[ "$(cat "$work/fight.log")" = "$expected" ] || fail "the fight program's calls were: $(cat "$work/fight.log")"
[ -f "$work/results/Contest.dat" ] || fail "no Contest.dat in the results folder"
echo "installed into $root: $(du -sk "$root" | cut -f1) KiB; two rounds and the quit"
