// ---- Keys ---------------------------------------------------------------
// By position (KeyboardEvent.code; the program maps codes to PC keys).
// F5, F11 and F12 stay the browser's; Alt+Enter toggles full screen and
// that Enter does not reach the program, as in the window.
const browserKeys = new Set(["F5", "F11", "F12"]);
const KEY_DOWN = 1, KEY_UP = 2, SCREENSHOT = 3, QUIT = 4;
let program = null;   // the running program's module
let events = [];      // what the program takes at its next service point
const held = new Set();
const taken = new Set();
// While a panel is open the keys are the panel's: none reaches the
// program, and what was held is let go.
let keysHeldBack = false;
function letGoOfKeys() {
  for (const code of held) if (!taken.has(code)) events.push({ kind: KEY_UP, code });
  held.clear();
  taken.clear();
}
function holdKeys(on) {
  keysHeldBack = on;
  if (on) letGoOfKeys();
}
document.addEventListener("keydown", (e) => {
  audio.unlock();
  if (!program || keysHeldBack || browserKeys.has(e.code)) return;
  if (!e.ctrlKey && !e.metaKey) e.preventDefault();
  if (e.code === "Enter" && e.altKey && !e.repeat) {
    taken.add(e.code);
    toggleFullscreen();
    return;
  }
  if (e.repeat && taken.has(e.code)) return;
  if (!e.repeat) taken.delete(e.code);
  held.add(e.code);
  events.push({ kind: KEY_DOWN, code: e.code });  // a repeat is another make code
});
document.addEventListener("keyup", (e) => {
  if (!program || keysHeldBack || browserKeys.has(e.code)) return;
  e.preventDefault();
  held.delete(e.code);
  if (taken.delete(e.code)) return;
  events.push({ kind: KEY_UP, code: e.code });
});
// Keys let go while the page had no focus would stay down: let them go.
window.addEventListener("blur", letGoOfKeys);
// Leaving the page is a quit, as closing the window is.
window.addEventListener("pagehide", () => {
  if (program) events.push({ kind: QUIT });
});
$("shot").onclick = () => {
  if (program) events.push({ kind: SCREENSHOT });
  $("shot").blur();  // Enter and Space go on to the program, not to the button
};
$("full").onclick = () => {
  toggleFullscreen();
  $("full").blur();
};

function download(bytes, name, type) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(new Blob([bytes], { type: type || "application/octet-stream" }));
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
}
function stamp() {
  const d = new Date();
  const p = (v) => String(v).padStart(2, "0");
  return d.getFullYear() + p(d.getMonth() + 1) + p(d.getDate()) + "-" + p(d.getHours()) + p(d.getMinutes()) + p(d.getSeconds());
}
