// ---- Touch: on-screen controls for player 1 ------------------------------
// Shown on a touch screen only (a coarse pointer, or the first touch): the
// d-pad, action, second action and Enter over the stage's lower corners.
// Every pointer holds its own button; sliding off a button lets it go, and
// sliding onto another takes that one. A button gives its role's PC key
// (the program counts it beside the keyboard's, source/host/web.cpp). The
// page neither scrolls nor zooms then (touch-action: none, index.html),
// and the picture fits the stage.
const touchPad = $("touch");
const touchHeld = new Map();  // pointerId -> its button
const touchCount = new Map();  // button -> pointers on it
function touchPress(button, on) {
  const n = (touchCount.get(button) || 0) + (on ? 1 : -1);
  touchCount.set(button, Math.max(0, n));
  button.classList.toggle("on", n > 0);
  const code = roles[button.dataset.role].pc;
  if (!program || keysHeldBack) return;
  if (on && n === 1) events.push({ kind: KEY_DOWN, code });
  if (!on && n === 0) events.push({ kind: KEY_UP, code });
}
function touchLetGo() {
  for (const button of touchHeld.values()) touchPress(button, false);
  touchHeld.clear();
}
function touchMove(e) {
  const at = document.elementFromPoint(e.clientX, e.clientY);
  const now = (at && at.closest("#touch button")) || null;
  const was = touchHeld.get(e.pointerId) || null;
  if (now === was) return;
  if (was) touchPress(was, false);
  if (now) {
    touchHeld.set(e.pointerId, now);
    touchPress(now, true);
  } else {
    touchHeld.delete(e.pointerId);
  }
}
function touchEnd(e) {
  const was = touchHeld.get(e.pointerId);
  touchHeld.delete(e.pointerId);
  if (was) touchPress(was, false);
}
// The button under the finger decides, wherever the touch began.
touchPad.addEventListener("pointerdown", (e) => {
  e.preventDefault();
  touchMove(e);
});
touchPad.addEventListener("pointermove", (e) => {
  if (touchHeld.has(e.pointerId) || e.buttons) touchMove(e);
});
touchPad.addEventListener("pointerup", touchEnd);
touchPad.addEventListener("pointercancel", touchEnd);
window.addEventListener("blur", touchLetGo);
function touchScreen() {
  if (document.body.classList.contains("touch")) return;
  document.body.classList.add("touch");
  touchPad.hidden = false;
  fitAlways = true;
  scaling.value = "fit";  // what the picture does here, whatever was chosen elsewhere
  scaling.disabled = true;
  layout();
}
if (window.matchMedia && matchMedia("(pointer: coarse)").matches) touchScreen();
window.addEventListener("touchstart", touchScreen, { passive: true, once: true });
