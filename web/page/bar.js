// ---- The bar and the "about and keys" panel -----------------------------
// Below about 700 px the bar's tools fold into the menu button's list
// (index.html's styles); the button opens and closes it.
const bar = $("bar");
const menuButton = $("menu");
menuButton.onclick = () => {
  const open = bar.classList.toggle("open");
  menuButton.setAttribute("aria-expanded", String(open));
  menuButton.blur();
};
// A tool used from the folded list closes it again.
$("tools").addEventListener("click", (e) => {
  if (e.target.closest("button") && bar.classList.contains("open")) {
    bar.classList.remove("open");
    menuButton.setAttribute("aria-expanded", "false");
  }
});

// The players' keys in force (keys.js), by name: [player's label, [up,
// left, right, down, action, second action]].
function playerKeyRows() {
  const actions = ["up", "left", "right", "down", "action", "second_action"];
  return [1, 2, 3].map((p) => ["player " + p, actions.map((a) => keyLabel("player" + p + "." + a))]);
}
// The status line's hint: each player's directions and action, first keys.
function keysHint() {
  const short = (keys) => (keys.every((k) => k.startsWith("keypad ")) ? "keypad " + keys.map((k) => k.slice(7)).join(" ") : keys.join(" "));
  return "keys: " + [0, 1, 2].map((p) => short(playerKeys(p).slice(0, 5))).join(" · ");
}

// The panel: what the program is, and the keys in force. Shown by itself on
// the first visit; while it is open the keys are its own (Escape closes it,
// as it closes the controls panel when that waits for no key).
const about = $("about");
function fillAbout() {
  const t = $("about-keys");
  t.textContent = "";
  const head = document.createElement("tr");
  for (const text of ["", "up", "left", "right", "down", "action", "second action"]) cell(head, text, "th");
  t.append(head);
  for (const [who, keys] of playerKeyRows()) {
    const r = document.createElement("tr");
    cell(r, who, "th");
    for (const k of keys) cell(r, k);
    t.append(r);
  }
  $("about-special").textContent = keyLabel("special");
  $("about-more").textContent =
    "The second action key is left for the fight program. The bar's keys button moves any key (a laptop layout for " +
    "player 3, who has the numeric keypad). Game pads play too, players 1, 2 and 3 in the order they are plugged in: " +
    "d-pad or left stick to move, A the action, B the second action, Start is Enter, a shoulder button held the " +
    "special character. On a touch screen, buttons over the picture play player 1. Alt+Enter toggles full screen; " +
    "F5, F11 and F12 stay the browser's.";
}
function openAbout() {
  if (!controls.hidden) closeControls();  // one panel at a time, and no key awaited behind this one
  fillAbout();
  about.hidden = false;
  holdKeys(true);
  $("about-close").focus();
}
function closeAbout() {
  about.hidden = true;
  holdKeys(false);
  store.set("seen-about", "1");
  $("about-button").blur();
  $("about-close").blur();
}
$("about-button").onclick = openAbout;
$("about-close").onclick = closeAbout;
document.addEventListener("keydown", (e) => {
  if (!controls.hidden && !listening && e.code === "Escape") {
    e.preventDefault();
    taken.add(e.code);  // its key-up is not the program's either
    closeControls();
  }
  if (!about.hidden && (e.code === "Escape" || e.code === "Enter")) {
    e.preventDefault();
    taken.add(e.code);  // its key-up is not the program's either
    closeAbout();
  }
});
about.addEventListener("click", (e) => e.stopPropagation());
if (store.get("seen-about") === null) openAbout();
