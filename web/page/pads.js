// ---- Game pads ------------------------------------------------------------
// The Gamepad API has no events for buttons: the pads are read when the
// program takes its events (page.nextEvent), at most every 8 ms, and what
// changed since the last reading is queued. The program does the rest as
// the window does (source/host/web.cpp, controls_shared.cpp): which player
// a pad gets, the stick's thresholds, the repeats. Standard mapping:
// buttons 0 A, 1 B, 9 Start, 4 and 5 the shoulders, 12-15 the d-pad; axes
// 0 and 1 the left stick.
const PAD_CONNECTED = 6, PAD_GONE = 7, PAD_CONTROL = 8, PAD_AXIS = 9;
// [button, PadControl of controls_internal.h]
const padButtons = [[12, 0], [14, 1], [15, 2], [13, 3], [0, 8], [1, 9], [9, 10], [4, 11], [5, 12]];
const padsKnown = [];  // by the API's index: { id, on: [control], axes: [x, y], player, order }
let padsOrder = 0;
let padsProgram = null;  // the program the pads were announced to
let padsRead = -Infinity;
let padsFocused = true;
const padsLine = $("pads");
function showPads() {
  const lines = [];
  padsKnown.forEach((p, i) => {
    if (p) lines.push("pad " + (i + 1) + " (" + p.id + "): " + (p.player >= 0 ? "player " + (p.player + 1) : "no player left"));
  });
  padsLine.textContent = lines.join(" · ");
  padsLine.hidden = lines.length === 0;
}
// The program says which player a pad plays (-1: none).
function padPlayer(index, player) {
  if (padsKnown[index]) padsKnown[index].player = player;
  showPads();
}
// What a pad holds is let go, as if it were let go at once.
function padLetGo(index) {
  const p = padsKnown[index];
  if (!p) return;
  p.on.forEach((on, c) => {
    if (on) events.push({ kind: PAD_CONTROL, pad: index, a: c, b: 0 });
  });
  p.axes.forEach((v, axis) => {
    if (v !== 0) events.push({ kind: PAD_AXIS, pad: index, a: axis, b: 0 });
  });
  p.on = [];
  p.axes = [0, 0];
}
const axisValue = (v) => Math.max(-32768, Math.min(32767, Math.round((Number(v) || 0) * 32767)));
function readPads() {
  if (!program || !padsFocused || !navigator.getGamepads) return;
  const now = performance.now();
  if (now - padsRead < 8) return;
  padsRead = now;
  // A new program knows no pad: they come again, by their players (so that
  // each keeps its own), then in the order they came; what they hold now
  // counts only once it is let go and taken again (as a key held into a new
  // program does).
  if (padsProgram !== program) {
    padsProgram = program;
    const rank = (p) => (p.player >= 0 ? p.player : 3 + p.order);
    const known = padsKnown.map((p, i) => [p, i]).filter(([p]) => p).sort(([a], [b]) => rank(a) - rank(b));
    for (const [p, i] of known) events.push({ kind: PAD_CONNECTED, pad: i, code: p.id });
  }
  let list = [];
  try {
    list = navigator.getGamepads() || [];
  } catch (e) {}
  for (let i = 0; i < 4; i++) {
    const g = list[i] && list[i].connected !== false ? list[i] : null;
    let p = padsKnown[i];
    if (p && (!g || g.id !== p.id)) {
      events.push({ kind: PAD_GONE, pad: i });  // the program lets go of what it held
      padsKnown[i] = p = undefined;
      showPads();
    }
    if (!g) continue;
    if (!p) {
      p = padsKnown[i] = { id: g.id, on: [], axes: [0, 0], player: -1, order: padsOrder++ };
      events.push({ kind: PAD_CONNECTED, pad: i, code: p.id });
      showPads();
    }
    for (const [b, c] of padButtons) {
      const on = !!(g.buttons && g.buttons[b] && g.buttons[b].pressed);
      if (on !== !!p.on[c]) {
        p.on[c] = on;
        events.push({ kind: PAD_CONTROL, pad: i, a: c, b: on ? 1 : 0 });
      }
    }
    for (let axis = 0; axis < 2; axis++) {
      const v = axisValue(g.axes && g.axes[axis]);
      if (v !== p.axes[axis]) {
        p.axes[axis] = v;
        events.push({ kind: PAD_AXIS, pad: i, a: axis, b: v });
      }
    }
  }
}
// Without the focus the browser gives the pads no news: what they hold
// is let go, and read again when the focus comes back.
window.addEventListener("blur", () => {
  padsFocused = false;
  padsKnown.forEach((p, i) => padLetGo(i));
});
window.addEventListener("focus", () => (padsFocused = true));
