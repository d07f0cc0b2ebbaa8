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

// The players' keys as the page gives them: [player's label, [up, left,
// right, down, action, second action]] with each key's name.
function playerKeyRows() {
  return [
    ["player 1", ["W", "A", "D", "X", "S", "Tab"]],
    ["player 2", ["I", "J", "L", ",", "K", "Space"]],
    ["player 3", ["keypad 8 / ↑", "keypad 4 / ←", "keypad 6 / →", "keypad 2 / ↓", "keypad 5", "keypad 0"]],
  ];
}

// The panel: what the program is, and the keys in force. Shown by itself on
// the first visit; while it is open the keys are its own (Escape closes it).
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
  $("about-more").textContent = aboutMore();
}
// What the page offers beyond the keyboard (the pads and touch parts say
// more where they are built in).
function aboutMore() {
  return "The second action key is left for the fight program. Alt+Enter toggles full screen; F5, F11 and F12 stay the browser's.";
}
function openAbout() {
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
  if (!about.hidden && (e.code === "Escape" || e.code === "Enter")) {
    e.preventDefault();
    taken.add(e.code);  // its key-up is not the program's either
    closeAbout();
  }
});
about.addEventListener("click", (e) => e.stopPropagation());
if (store.get("seen-about") === null) openAbout();
