#!/bin/bash
# Writes a PNG of every screen of fightfront into docs/images/screens, and
# with PREVIEW of the match preview of three of its set-ups: the programs
# run headless from input scripts with snapshot items, on the data pack.
#
#   tools/screenshots/make-screenshots.sh [BUILD]        (default: build)
#   tools/screenshots/make-screenshots.sh FIGHTFRONT STATE2PNG DATA OUTDIR [PREVIEW]
#
# The CMake target `screenshots` runs the second form with its own build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
preview=
if [ $# -eq 4 ] || [ $# -eq 5 ]; then
  fightfront=$1 state2png=$2 data=$3 out=$4 preview=${5-}
elif [ $# -le 1 ]; then
  build=$(cd "${1:-$root/build}" && pwd)
  fightfront=$build/fightfront
  state2png=$build/tools/screenshots/state2png
  preview=$build/fightfront-preview
  data=$build/data out=$root/docs/images/screens
else
  sed -n '2,8s/^# \{0,1\}//p' "$0" >&2
  exit 64
fi
for f in "$fightfront" "$state2png" ${preview:+"$preview"}; do
  [ -x "$f" ] || { echo "make-screenshots: $f is missing: build it first" >&2; exit 1; }
done
# The program matches data file names whatever their letter case; so does this check.
ls -1 "$data" 2>/dev/null | grep -qix 'data\.dat' ||
  { echo "make-screenshots: no data pack in $data: build the datapack target" >&2; exit 1; }
data=$(cd "$data" && pwd)
fightfront=$(cd "$(dirname "$fightfront")" && pwd)/$(basename "$fightfront")
[ -z "$preview" ] || preview=$(cd "$(dirname "$preview")" && pwd)/$(basename "$preview")
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one session in a folder of its own, where its results and a script's
# snapshots (relative to the current directory) go: $1 script name, $2 exit
# code wanted; the script on stdin. The snapshots then go into the output
# folder.
session() {
  cat >"$work/$1.txt"
  local game=$work/game rc=0
  rm -rf "$game"
  mkdir "$game"
  (cd "$game" && "$fightfront" --data "$data" --video headless --no-sound --seed 1995 --input "$work/$1.txt" \
    --state "$work/$1.vga" --max-ticks 5000) 2>"$work/$1.err" || rc=$?
  if [ "$rc" -ne "$2" ]; then
    echo "make-screenshots: session $1 ended with exit code $rc:" >&2
    cat "$work/$1.err" >&2
    exit 1
  fi
  for shot in $(sed -n 's/.*snap \([^ #]*\).*/\1/p' "$work/$1.txt"); do mv "$game/$shot" "$out/"; done
}

# The match preview of session $1's set-up (with the contest's board when
# there is one) as $2, when there is a preview program.
show_preview() {
  [ -n "$preview" ] || return 0
  local contest=()
  [ -f "$work/game/Contest.dat" ] && contest=(--contest "$work/game/Contest.dat")
  printf '1 snap %s\n' "$2" >"$work/preview.txt"
  (cd "$work/game" && "$preview" --data "$data" --video headless --input "$work/preview.txt" "${contest[@]}" \
    "$work/$1.vga") 2>"$work/preview.err" || {
    echo "make-screenshots: the preview of session $1 failed:" >&2
    cat "$work/preview.err" >&2
    exit 1
  }
  mv "$work/game/$2" "$out/"
}

# Single play of four: the menu, the fighter count, two players choosing
# (one done), the versus screen, and the hand-off left on the display.
session single 0 <<'SCRIPT'
6 snap menu.png
10 s
14 d
18 d
23 snap mode-single.png
24 s
28 s
32 k
36 d
40 k
47 snap select-single.png
48 s
110 snap versus-single.png
120 enter
SCRIPT
"$state2png" "$work/single.vga" "$out/handoff.png"
show_preview single preview-single.png

# Group play, two groups of two: group 1 fills, player 3's cursor is moved
# off it; then the versus screen of the groups.
session group 0 <<'SCRIPT'
4 s
8 x
13 snap mode-group.png
14 s
18 s
22 k
26 kp5
30 s
34 s
38 k
42 k
46 kp5
53 snap select-group.png
54 kp5
120 snap versus-group.png
130 enter
SCRIPT
show_preview group preview-group.png

# Contest, one row of ten: the number of contestants, the board while the
# third contestant picks, the final board with the computer's fill.
session contest 2 <<'SCRIPT'
4 s
8 w
13 snap mode-contest.png
14 s
18 d
22 d
26 d
31 snap contest-count.png
32 s
36 s
40 d
44 k
51 snap contest-pick.png
52 a
56 kp5
60 s
70 snap contest-board.png
SCRIPT
show_preview contest preview-contest.png

ls "$out"/*.png | sed "s|^$root/||"
