#!/bin/sh
# caller.sh OUT NATIVE_PLAY DATA: fightfront-play of the Windows build in OUT
# under Wine, with a batch file standing in for the fight program, against
# this build's caller with a shell script doing the same: two rounds (the
# idle demo, a contest) and the scripted quit, in a results folder whose
# name is not ASCII; the same results byte for byte, the fight program run
# in the results folder with the state file's path and the front end's exit
# code; a fight command that cannot be run, refused before the first title;
# and nothing the fight program left running outlives the caller.
set -eu
out=$1 native=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
launch="$here/launch.sh"
export FIGHTFRONT_WINDOWS_BUILD="$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

# The rounds: the idle demo, a contest, the quit; the stand-in sets up each
# next round's script.
rounds() {
  printf '# no keys: the idle demo\n' >"$1/round.txt"
  printf '5 s\n12 w\n19 s\n30 s\n45 s\n' >"$1/next1.txt"
  printf '10 x\n16 kp2\n30 kp5\n' >"$1/next2.txt"
}
mkdir "$work/win" "$work/linux"
rounds "$work/win"
rounds "$work/linux"
# The stand-ins log "exit=<the front end's code> contest=<yes|no> <the
# state file's name>", and leave a file in the folder they run in.
cat >"$work/win/fight.cmd" <<'CMD'
@echo off
set n=0
if exist "%~dp0calls.txt" set /p n=<"%~dp0calls.txt"
set /a n=n+1
>"%~dp0calls.txt" echo %n%
set contest=no
if exist Contest.dat set contest=yes
>>"%~dp0fight.log" echo exit=%FIGHTFRONT_EXIT% contest=%contest% %~nx1
>>ran-here.txt echo %n%
if exist "%~dp0next%n%.txt" copy /y "%~dp0next%n%.txt" "%~dp0round.txt" >nul
exit /b 0
CMD
cat >"$work/linux/fight.sh" <<'SH'
#!/bin/sh
here=$(dirname "$0")
n=$(($(cat "$here/calls.txt" 2>/dev/null || echo 0) + 1))
echo $n >"$here/calls.txt"
contest=no
[ -f Contest.dat ] && contest=yes
echo "exit=$FIGHTFRONT_EXIT contest=$contest $(basename "$1")" >>"$here/fight.log"
echo $n >>ran-here.txt
[ -f "$here/next$n.txt" ] && cp "$here/next$n.txt" "$here/round.txt"
exit 0
SH
chmod +x "$work/linux/fight.sh"

results=$(printf 'r\303\251sultats \345\220\215\345\211\215')
front="--data $data --video headless --no-sound --input round.txt --seed 3"
# shellcheck disable=SC2086
(cd "$work/win" && timeout 120 sh "$launch" fightfront-play --dir "$work/win/$results" --fight "$work/win/fight.cmd" \
  $front) >"$work/win.out" 2>&1 || echo "exit $?" >>"$work/win.out"
# shellcheck disable=SC2086
(cd "$work/linux" && timeout 120 "$native" --dir "$work/linux/$results" --fight "$work/linux/fight.sh" \
  $front) >"$work/linux.out" 2>&1 || echo "exit $?" >>"$work/linux.out"
[ -s "$work/win.out" ] && fail "the Windows caller: $(cat "$work/win.out")"
[ -s "$work/linux.out" ] && fail "this build's caller: $(cat "$work/linux.out")"
for f in screen.vga Contest.dat; do
  cmp -s "$work/win/$results/$f" "$work/linux/$results/$f" || fail "$f differs"
done
tr -d '\r' <"$work/win/fight.log" >"$work/win.log" || true
cp "$work/linux/fight.log" "$work/linux.log" || true
printf 'exit=0 contest=no screen.vga\nexit=2 contest=yes screen.vga\n' >"$work/want.log"
cmp -s "$work/win.log" "$work/want.log" || fail "the Windows caller's fight program saw: $(cat "$work/win.log")"
cmp -s "$work/linux.log" "$work/want.log" || fail "this build's fight program saw: $(cat "$work/linux.log")"
for side in win linux; do
  [ -f "$work/$side/$results/ran-here.txt" ] || fail "$side: the fight program did not run in the results folder"
done

# A fight command that cannot be run: 127 before anything is played.
code=0
(cd "$work/win" && timeout 60 sh "$launch" fightfront-play --dir "$work/win/none" --fight "$work/win/missing.cmd" \
  --data "$data" --video headless) >"$work/missing.out" 2>&1 || code=$?
[ "$code" = 127 ] || fail "a missing fight program: exit $code: $(cat "$work/missing.out")"
[ ! -e "$work/win/none/screen.vga" ] || fail "a missing fight program: a round was played"

# The fight program starts a front end that would run for an hour and
# ends: the caller's quit ends it too.
mkdir "$work/left"
printf '# no keys: the idle demo\n' >"$work/left/round.txt"
printf '10 x\n16 kp2\n30 kp5\n' >"$work/left/next1.txt"
marker="fightfront-left-running-$$"
# In the background, a batch file that says it started, then runs the
# front end for an hour.
cat >"$work/left/left.cmd" <<CMD
@echo off
>"%~dp0started.txt" echo started
"$(printf '%s' "$out/fightfront.exe" | sed 's|/|\\\\|g')" --video headless --no-sound --clock real --data "$data" --state $marker.vga
CMD
cat >"$work/left/fight.cmd" <<'CMD'
@echo off
start "" /b cmd /d /c "%~dp0left.cmd"
copy /y "%~dp0next1.txt" "%~dp0round.txt" >nul
:wait
if not exist "%~dp0started.txt" goto wait
exit /b 0
CMD
code=0
(cd "$work/left" && timeout 120 sh "$launch" fightfront-play --dir "$work/left/results" --fight "$work/left/fight.cmd" \
  --data "$data" --video headless --no-sound --input round.txt --seed 3) >"$work/left.out" 2>&1 || code=$?
[ "$code" = 0 ] || fail "the fight program that leaves a program running: exit $code: $(cat "$work/left.out")"
sleep 1
[ -f "$work/left/started.txt" ] || fail "the fight program's program in the background did not start"
if ps -eo args | grep -v grep | grep -q "$marker"; then
  fail "the program the fight program left is still running after the caller"
fi

if [ "$failures" -ne 0 ]; then
  trap - EXIT
  echo "the runs are kept in $work" >&2
  exit 1
fi
echo "the Windows caller and this build's played the same rounds"
