// ---- Keys ---------------------------------------------------------------
// By position (KeyboardEvent.code; the program maps codes to PC keys and
// counts who holds each, source/host/web.cpp). F5, F11 and F12 stay the
// browser's; Alt+Enter toggles full screen and that Enter does not reach the
// program, as in the window.
const browserKeys = new Set(["F5", "F11", "F12"]);
const KEY_DOWN = 1, KEY_UP = 2, SCREENSHOT = 3, QUIT = 4, KEY_REPEAT = 5;
let program = null;   // the running program's module
let events = [];      // what the program takes at its next service point
const held = new Map();  // code held -> the code sent for it (null: none)
const taken = new Set();

// The window's roles (source/host/controls.h, kRoles) with the codes of
// the PC keys they give and of their twins; host_tests checks these lines
// against that table and the page's key map (keymap_web.cpp).
// roles: settings name, PC key's code, twin's code
const roleLines = `
player1.up KeyW
player1.left KeyA
player1.right KeyD
player1.down KeyX
player1.action KeyS
player1.second_action Tab
player2.up KeyI
player2.left KeyJ
player2.right KeyL
player2.down Comma
player2.action KeyK
player2.second_action Space
player3.up Numpad8 ArrowUp
player3.left Numpad4 ArrowLeft
player3.right Numpad6 ArrowRight
player3.down Numpad2 ArrowDown
player3.action Numpad5
player3.second_action Numpad0
enter Enter NumpadEnter
special F8
`;
// end of roles
const roles = roleLines.trim().split("\n").map((line) => {
  const [id, pc, twin] = line.split(" ");
  return { id, pc, twin, name: id.replace(/^player(.)\./, "player $1 ").replace("_", " ").replace("special", "special character (held)") };
});
// A role's keys by default: its PC key's own and its twin's, as the
// window's defaults are.
const defaultKeys = (r) => (r.twin ? [r.pc, r.twin] : [r.pc]);
// Player 3 without a numeric keypad: letters free of players 1 and 2's
// keys, T F H G for the directions, R action, Y second action.
const laptopKeys = ["KeyT", "KeyF", "KeyH", "KeyG", "KeyR", "KeyY"];

// ---- The key map: the rules of the settings file's [keys] ---------------
// Every key gives its own PC key, except the keys of the default bindings,
// which give only what they are bound to now, and the bound keys, which
// give their role's PC key (or their own, when it is the role's twin: the
// grey arrows stay grey arrows). One key gives at most one role.
let bindings = roles.map(defaultKeys);  // the codes bound to each role
let keyMap = new Map();  // code -> the code it sends (null: none); absent: itself
const bindable = (code) => typeof code === "string" && /^[A-Za-z0-9]+$/.test(code) && !browserKeys.has(code);
function applyBindings() {
  keyMap = new Map();
  for (const r of roles) for (const c of defaultKeys(r)) keyMap.set(c, null);
  roles.forEach((r, i) => {
    for (const c of bindings[i]) keyMap.set(c, r.twin && c === r.twin ? r.twin : r.pc);
  });
}
const sentFor = (code) => (keyMap.has(code) ? keyMap.get(code) : code);
// `code` to role `role` (at `slot` of its keys, or last), from any other.
function take(role, code, slot = 99) {
  bindings = bindings.map((codes) => codes.filter((c) => c !== code));
  bindings[role].splice(slot, 0, code);
}
// The saved keys (a list of codes for each role saved; a key in two
// lists goes to the later), the defaults for the rest.
function loadBindings() {
  let saved = null;
  try {
    saved = JSON.parse(store.get("keys"));
  } catch (e) {}
  bindings = roles.map(defaultKeys);
  const lists = roles.map((r) => saved && Array.isArray(saved[r.id]) && saved[r.id]);
  lists.forEach((codes, i) => codes && (bindings[i] = []));
  lists.forEach((codes, i) => codes && codes.forEach((c) => bindable(c) && take(i, c)));
  applyBindings();
}
function saveBindings() {
  store.set("keys", JSON.stringify(Object.fromEntries(roles.map((r, i) => [r.id, bindings[i]]))));
  applyBindings();
  showControls();
}
// In place of the key at `slot` of the role (or as a new one).
function bindKey(role, slot, code) {
  if (slot !== null) bindings[role].splice(slot, 1);
  take(role, code, slot === null ? 99 : slot);
  saveBindings();
}
function unbindKey(role, slot) {
  bindings[role].splice(slot, 1);
  saveBindings();
}
function laptopLayout() {
  laptopKeys.forEach((code, a) => take(12 + a, code, 0));
  saveBindings();
}
function resetBindings() {
  store.set("keys", null);
  loadBindings();
  showControls();
}

// ---- Names of keys, for the panel, the status line and the about panel --
function keyName(code) {
  const signs = { ArrowUp: "↑", ArrowLeft: "←", ArrowRight: "→", ArrowDown: "↓", Comma: ",", Period: "." };
  return signs[code] || code.replace(/^(Key|Digit)/, "").replace(/^Numpad/, "keypad ");
}
// The keys that give a role now, by name ("W", "keypad 8 or ↑"); the
// role by its settings name ("player3.up", "enter").
function keyLabel(id) {
  const codes = bindings[roles.findIndex((r) => r.id === id)] || [];
  return codes.length ? codes.map(keyName).join(" or ") : "no key";
}
// Each player's six keys now (up, left, right, down, action, second
// action), by name: the first key of each role.
function playerKeys(player) {
  const out = [];
  for (let a = 0; a < 6; a++) {
    const codes = bindings[player * 6 + a];
    out.push(codes.length ? keyName(codes[0]) : "–");
  }
  return out;
}

// ---- Keys to the program -------------------------------------------------
// While a panel is open the keys are the panel's: the program's are let go.
let keysHeldBack = false;
function letGoOfKeys() {
  for (const [code, sent] of held) if (sent && !taken.has(code)) events.push({ kind: KEY_UP, code: sent });
  held.clear();
  taken.clear();
}
function holdKeys(on) {
  if (on && !keysHeldBack) {
    letGoOfKeys();
    touchLetGo();
  }
  keysHeldBack = on;
}
let listening = null;  // the panel waits for a key: { role, slot, button }
document.addEventListener("keydown", (e) => {
  audio.unlock();
  if (listening) {
    e.stopImmediatePropagation();  // the panel's alone: Escape stops the waiting, not the panel (bar.js)
    takeBinding(e);
    return;
  }
  if (keysHeldBack || !program || browserKeys.has(e.code)) return;
  if (!e.ctrlKey && !e.metaKey) e.preventDefault();
  if (e.code === "Enter" && e.altKey && !e.repeat) {
    taken.add(e.code);
    toggleFullscreen();
    return;
  }
  if (e.repeat && taken.has(e.code)) return;
  if (!e.repeat) taken.delete(e.code);
  if (held.has(e.code)) {
    // The keyboard's repeat: the make code again.
    const sent = held.get(e.code);
    if (sent) events.push({ kind: KEY_REPEAT, code: sent });
    return;
  }
  const sent = sentFor(e.code);
  held.set(e.code, sent);
  if (sent) events.push({ kind: KEY_DOWN, code: sent });
});
document.addEventListener("keyup", (e) => {
  if (!program || browserKeys.has(e.code) || (keysHeldBack && !held.has(e.code))) return;
  e.preventDefault();
  const sent = held.get(e.code);
  held.delete(e.code);
  if (taken.delete(e.code)) return;
  if (sent) events.push({ kind: KEY_UP, code: sent });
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

// ---- The controls panel: every role and its keys -------------------------
// A click on a key (or on "+") waits for the key to bind; Escape stops
// waiting, Backspace takes the key away.
const controls = $("controls");
function takeBinding(e) {
  if (!browserKeys.has(e.code)) e.preventDefault();
  if (e.repeat) return;
  const { role, slot } = listening;
  const note = $("controls-note");
  if (e.code === "Escape") {
    listening = null;
  } else if (e.code === "Backspace") {
    listening = null;
    if (slot !== null) unbindKey(role, slot);
  } else if (!bindable(e.code) || (e.code === "Enter" && e.altKey)) {
    note.textContent = (e.altKey ? "Alt+" : "") + e.code + " stays the browser's.";
    return;
  } else {
    listening = null;
    bindKey(role, slot, e.code);
  }
  note.textContent = "";
  showControls();
}
function listen(role, slot, button) {
  listening = { role, slot };
  showControls();
  button.textContent = "press a key…";
  $("controls-note").textContent = "Press a key for " + roles[role].name + " (Escape: none, Backspace: take it away).";
}
function showControls() {
  const table = $("controls-keys");
  table.textContent = "";
  roles.forEach((r, i) => {
    const row = document.createElement("tr");
    row.dataset.role = r.id;
    const name = document.createElement("th");
    name.textContent = r.name;
    row.append(name);
    const cell = document.createElement("td");
    const key = (text, slot) => {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = text;
      b.dataset.slot = slot === null ? "new" : slot;
      b.onclick = () => listen(i, slot, b);
      cell.append(b);
    };
    bindings[i].forEach((c, slot) => key(keyName(c), slot));
    key("+", null);
    row.append(cell);
    table.append(row);
  });
  const keypad = roles.filter((r, i) => bindings[i].length && bindings[i].every((c) => c.startsWith("Numpad")));
  $("controls-keypad").textContent = keypad.length
    ? "Needs a numeric keypad: " + keypad.map((r) => r.name + " (" + keyLabel(r.id) + ")").join(", ") + "."
    : "No role needs a numeric keypad.";
}
function closeControls() {
  controls.hidden = true;
  listening = null;
  holdKeys(false);
  if (status.textContent.startsWith("keys:")) status.textContent = keysHint();  // the keys it shows may have moved
}
$("keys").onclick = () => {
  $("keys").blur();
  if (!controls.hidden) return closeControls();
  if (!about.hidden) closeAbout();  // one panel at a time
  controls.hidden = false;
  holdKeys(true);
  showControls();
};
$("controls-close").onclick = closeControls;
$("controls-laptop").onclick = laptopLayout;
$("controls-reset").onclick = resetBindings;
loadBindings();
