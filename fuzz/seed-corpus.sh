#!/bin/sh
# Seeds a corpus for every fuzz target from the data pack, for a session of
# fuzzing (not run in CI):
#
#   fuzz/seed-corpus.sh build/data /tmp/corpus
#   build-fuzz/fuzz/roster/fuzz_roster /tmp/corpus/roster -max_total_time=600 \
#       -artifact_prefix=/tmp/corpus/crash-
#
# Give the corpus by absolute path: the roster and palette targets work in
# a scratch directory of their own.
set -eu
data=$1
out=$2
here=$(dirname "$0")
mkdir -p "$out/load" "$out/roster" "$out/palfont" "$out/png" "$out/script" "$out/settings" "$out/wave"
for f in "$data"/*.GRH "$data"/*.grh "$data"/newfonts; do cp "$f" "$out/load/"; done
cp "$data/data.dat" "$out/roster/"
# palfont: the palette's length (768, little-endian), the palette, the font.
{ printf '\000\003'; cat "$data/pal" "$data/newfonts"; } >"$out/palfont/pack"
{ printf '\364\001'; head -c 500 "$data/pal"; cat "$data/newfonts"; } >"$out/palfont/short-pal"
cp "$data"/b*.wav "$out/wave/"
cp "$here"/script/corpus/* "$out/script/"
# settings: the file --print-config writes, and the corpus's own examples.
fightfront=${FIGHTFRONT:-$(dirname "$data")/fightfront}
[ -x "$fightfront" ] && XDG_CONFIG_HOME=/nonexistent "$fightfront" --print-config >"$out/settings/print-config.conf"
cp "$here"/settings/corpus/* "$out/settings/"
# Indexed PNGs as grhtool writes them: a small picture with its texts, the
# palette swatches, a screen.
grhtool=${GRHTOOL:-$(dirname "$data")/grhtool}
if [ -x "$grhtool" ]; then
  "$grhtool" topng "$data/ACT1.GRH" "$out/png/act1.png" --pal "$data/pal"
  "$grhtool" topng "$data/HEAD2.GRH" "$out/png/head2.png" --pal "$data/pal"
  "$grhtool" pal "$data/pal" "$out/png/pal.png"
fi
cp "$here"/../docs/images/screens/menu.png "$out/png/"
