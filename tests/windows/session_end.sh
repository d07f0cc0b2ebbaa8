#!/bin/sh
# session_end.sh OUT DATA: the end of the session (log-off, shut-down) ends
# a run of the Windows build's fightfront.exe in its window as its quit
# does: Wine ends the session (wineboot --end-session) while the title is
# up on a virtual X server; the run must hold the session up, hand off the
# quit (exit code 0, the quit mark in the state file) and say so. Skipped
# (exit code 77) without Xvfb or xdotool.
set -eu
out=$1 data=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb=
export WINEPREFIX="$out/wine-session" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A prefix of its own (Wine's desktop keeps the display of its first window).
sh "$here/../../cmake/wine-run.sh" "$WINEPREFIX" "$out" --init </dev/null >/dev/null 2>&1
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "Xvfb did not start"; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(tr -d '\n' <"$work/display")"
cd "$work"
sh "$here/../../cmake/wine-run.sh" "$WINEPREFIX" "$out" "$out/fightfront.exe" --data "$data" \
  --video window --no-sound --seed 3 --state state.vga </dev/null >run.log 2>&1 &
game=$!
timeout 30 xdotool search --sync --name '^fightfront$' >/dev/null || { echo "no window appeared"; cat run.log; exit 1; }
sleep 1
timeout 30 wineboot --end-session >/dev/null 2>&1 || true  # refused: the run holds the session up
code=0
wait "$game" || code=$?
failed=0
[ "$code" = 0 ] || { echo "exit code $code, not 0"; failed=1; }
grep -qx 'fightfront: quit' run.log || { echo "no closing line of a quit:"; cat run.log; failed=1; }
# The quit mark: pixel (1, 7) of the screen is 1.
mark=$(od -An -tu1 -j $((7 * 320 + 1)) -N1 state.vga 2>/dev/null | tr -d ' ')
[ "$mark" = 1 ] || { echo "no quit mark in the state file"; failed=1; }
[ "$failed" = 0 ] && echo "the end of the session ended the run as a quit"
exit "$failed"
