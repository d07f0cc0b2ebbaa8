#!/bin/bash
# Drives window_probe with real signals and, in a virtual X server, real key
# events: letters and a grey arrow reach the keyboard (the arrow with E0h), a
# held key repeats its make code, F12 writes a screenshot of the picture and
# Alt+Enter toggles full screen, neither reaching the keyboard; closing the
# window (as a window manager asks), SIGINT and SIGTERM end the run with exit
# code 0 and the state file written.
# The picture in the window is checked at the start size and after resizes,
# and after it changed in part twice (pixels, then a colour), so that only
# those parts were presented again.
#   window_test.sh PROBE X11_TOOL
set -u
probe=$(realpath "$1")
x11=$(realpath "$2")

work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill -9 "$probe_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/probe.err "$work"/keys.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
cd "$work" || exit 1

# Runs a probe command line, sends it signal $1 and checks the ending.
signal_ends_run() {
  local sig=$1
  shift
  rm -f sig.vga
  "$@" 2>probe.err &
  probe_pid=$!
  sleep 0.3
  kill -"$sig" "$probe_pid"
  for _ in $(seq 150); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.02; done
  kill -0 "$probe_pid" 2>/dev/null && fail "SIG$sig did not end the run ($*)"
  wait "$probe_pid"
  local rc=$?
  probe_pid=""
  [ "$rc" -eq 0 ] || fail "exit code $rc after SIG$sig ($*)"
  [ "$(stat -c %s sig.vga 2>/dev/null)" = 64769 ] || fail "no state file after SIG$sig ($*)"
}

signal_ends_run INT "$probe" run sig.log sig.vga 400 headless
signal_ends_run TERM "$probe" run sig.log sig.vga 400 headless

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "Xvfb or xdotool not installed: window part skipped"
  exit 77
fi

# -displayfd: the server picks a free display and writes it when ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 250); do [ -s "$work/display" ] && break; sleep 0.02; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

signal_ends_run TERM "$probe" run sig.log sig.vga 400

"$probe" run keys.log state.vga 400 2>probe.err &
probe_pid=$!
wid=$(timeout 10 xdotool search --sync --name '^fightfront$' | head -n1)
[ -n "$wid" ] || fail "no window appeared"
xdotool windowfocus --sync "$wid" || fail "cannot focus the window"

# The picture: 640 x 480 at --scale 2; integer scale 2 centred in 700 x 500;
# a window made 300 x 200 goes back to its least size, 320 x 240.
#   check_picture WINDOW_W WINDOW_H  PICTURE_X PICTURE_Y PICTURE_W PICTURE_H
check_picture() {
  xdotool windowsize "$wid" "$1" "$2" || fail "cannot resize"
  for _ in $(seq 50); do
    sleep 0.05
    "$x11" grab "$wid" grab.ppm && "$probe" check-window grab.ppm "$3" "$4" "$5" "$6" 2>grab.err && return 0
  done
  fail "picture in the window ($*): $(cat grab.err)"
}
check_picture 640 480 0 0 640 480
check_picture 700 500 30 10 640 480
check_picture 300 200 0 0 320 240

# Waits until the log holds $1 lines.
wait_lines() {
  for _ in $(seq 250); do
    [ "$(wc -l <keys.log)" -ge "$1" ] && return 0
    sleep 0.02
  done
  fail "expected $1 logged bytes, have $(wc -l <keys.log)"
}

xdotool key a
wait_lines 2
xdotool key Up
wait_lines 6
xdotool key F12
xdotool key alt+Return
wait_lines 8
xdotool key alt+Return
wait_lines 10
xdotool key b
wait_lines 12
# A held key repeats its make code (the server's autorepeat starts after
# about half a second), then one break.
xdotool keydown c
sleep 0.9
xdotool keyup c
for _ in $(seq 250); do grep -qx AE keys.log && break; sleep 0.02; done

"$x11" close "$wid" || fail "cannot ask the window to close"
for _ in $(seq 250); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.02; done
kill -0 "$probe_pid" 2>/dev/null && fail "closing the window did not end the run"
wait "$probe_pid"
rc=$?
probe_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc after closing the window"

want="1E 9E E0 48 E0 C8 38 B8 38 B8 30 B0"
got=$(head -n12 keys.log | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "$want" ] || fail "keyboard bytes: got '$got', want '$want'"
held=$(tail -n+13 keys.log | tr '\n' ' ' | sed 's/ $//')
[[ "$held" =~ ^2E( 2E)+\ AE$ ]] || fail "held key: got '$held', want 2E repeated then AE"

shots=(screenshot-*.png)
[ "${#shots[@]}" -eq 1 ] && [ -f "${shots[0]}" ] || fail "expected one screenshot, found: ${shots[*]}"
"$probe" check-png "${shots[0]}" || fail "screenshot is not the picture shown"
[ "$(stat -c %s state.vga)" -eq 64769 ] || fail "state file missing or of wrong size"

"$probe" run changes.log changes.vga 200 changes 2>probe.err &
probe_pid=$!
wid=$(timeout 10 xdotool search --sync --name '^fightfront$' | head -n1)
[ -n "$wid" ] || fail "no window appeared for the changes"
for _ in $(seq 100); do
  sleep 0.05
  "$x11" grab "$wid" grab.ppm && "$probe" check-window grab.ppm 0 0 640 480 changed 2>grab.err && break
done
"$probe" check-window grab.ppm 0 0 640 480 changed 2>grab.err || fail "picture after partial presents: $(cat grab.err)"
"$x11" close "$wid" || fail "cannot ask the window to close"
wait "$probe_pid"
probe_pid=""
echo "window test passed"
