// node input.mjs SITE NATIVE RECORD DATA SERVE_MJS
//
// The page's other ways in, in Chromium (playwright-core), each set-up's
// record checked against the native program's after the same keys:
//   1. Game pads (a faked navigator.getGamepads): pads go to players in the
//      order they come, and the page's line says which is which; a pad
//      unplugged while it holds a button lets it go (the same key typed
//      next counts); the left stick's hysteresis keeps a wobble between the
//      thresholds one press; Start is Enter. A set-up of two players to the
//      hand-off; in the preview the pads keep their players, and a button
//      ends it.
//   2. Keys of one's own: the controls panel by real clicks and key
//      presses: Escape stops waiting for a key but leaves the panel open,
//      the about panel opened over it ends the waiting; the laptop layout, a
//      key added to a role, a key taken from another role, F12 refused;
//      player 3 joins and picks with letters; the keys survive a reload, and
//      reset gives the defaults back.
//   3. Touch (Chromium's touch emulation, 412 x 915 and 915 x 412): the
//      on-screen buttons show, the picture takes the width (portrait) or
//      the height (landscape) it can, a single-play set-up reaches the
//      hand-off by taps alone, and a swipe neither scrolls nor zooms.
// Exit code 77 (skipped) when no Chromium is found: FIGHTFRONT_CHROMIUM, or
// chromium on PATH.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { isDeepStrictEqual } from "node:util";
import { check, chromiumOrSkip, finish, launch, returning, serve } from "./support.mjs";

const [site, native, recordTool, data, serveScript] = process.argv.slice(2).map((a) => resolve(a));

chromiumOrSkip();

// ---- The native program with the same keys -----------------------------------
const work = mkdtempSync(join(tmpdir(), "ff-input-"));
for (const f of readdirSync(data)) symlinkSync(join(data, f), join(work, f));
// The record of a set-up typed with `keys` (input script names), one every
// 4 ticks, then Enter on the versus screen.
let runs = 0;
// A record as the page's panel has it: of its "screen.vga".
const named = (r) => r && { ...r, file: "screen.vga" };
function nativeRecord(keys) {
  const name = "in-" + ++runs;
  const script = [...keys.map((k, i) => `${10 + 4 * i} ${k}`), "120 enter"];
  writeFileSync(join(work, name + ".txt"), script.join("\n") + "\n");
  execFileSync(native, ["--video", "headless", "--no-sound", "--data", ".", "--seed", "1995", "--input", name + ".txt",
    "--state", name + ".vga", "--max-ticks", "3000"], { cwd: work });
  return named(JSON.parse(execFileSync(recordTool, ["--data", ".", name + ".vga"], { cwd: work })));
}
const twoPlayers = nativeRecord(["s", "d", "d", "s", "s", "k", "d", "k", "s"]);
const withPlayer3 = nativeRecord(["s", "d", "d", "s", "s", "kp5", "d", "kp5", "s"]);
const onePlayer = nativeRecord(["s", "d", "s", "s", "s"]);
check(isDeepStrictEqual(withPlayer3.players, [1, 3]), "the native set-up with player 3: players " + withPlayer3.players);
check(isDeepStrictEqual(onePlayer.players, [1]) && !onePlayer.quit, "the native set-up of one player: " + JSON.stringify(onePlayer.players));

// The page reached its preview: the record its panel shows, or null.
const record = (page) => page.waitForFunction(() => document.body.dataset.phase === "preview", null, { timeout: 15000 })
  .then(() => page.evaluate(() => JSON.parse(document.body.dataset.record)), () => null);
// The program runs its title: the status line says so, and the program has
// taken its first events.
const atTitle = async (page) => {
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("keys"), null, { timeout: 10000 });
  await page.waitForTimeout(1500);
};
const sleep = (page, ms) => page.waitForTimeout(ms);

// ---- The server and the browser -----------------------------------------------
const { url, stop } = await serve(serveScript, site);
const browser = await launch(site);

// Pads the test plugs in and out: four places, as the Gamepad API has.
const fakePads = `(() => {
  const pads = [null, null, null, null];
  const button = () => ({ pressed: false, touched: false, value: 0 });
  window.ffPlug = (i, id) => {
    pads[i] = { id, index: i, connected: true, mapping: "standard", timestamp: 0,
      buttons: Array.from({ length: 17 }, button), axes: [0, 0, 0, 0] };
  };
  window.ffUnplug = (i) => { pads[i] = null; };
  window.ffButton = (i, b, on) => { pads[i].buttons[b].pressed = on; pads[i].buttons[b].value = on ? 1 : 0; };
  window.ffAxis = (i, axis, v) => { pads[i].axes[axis] = v; };
  Object.defineProperty(Navigator.prototype, "getGamepads", { configurable: true, value: () => pads.slice() });
})();`;

// A page of a context of its own at the title, opened as a returning
// visitor (with `init` run first in it), its errors noted.
async function open(options, init) {
  const context = await browser.newContext(options);
  await context.addInitScript(returning);
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url + "?seed=1995");
  await atTitle(page);
  return { context, page, errors };
}

try {
  // ---- 1. Game pads -------------------------------------------------------------
  {
    const { context, page, errors } = await open({ viewport: { width: 1200, height: 800 } }, fakePads);
    const line = () => page.evaluate(() => { const e = document.getElementById("pads"); return e.hidden ? "" : e.textContent; });
    // The second place first: it is player 1's.
    await page.evaluate(() => ffPlug(1, "Pad B"));
    await sleep(page, 300);
    await page.evaluate(() => ffPlug(0, "Pad A"));
    await sleep(page, 300);
    check(await line() === "pad 1 (Pad A): player 2 · pad 2 (Pad B): player 1", "the pads' line: " + await line());
    const A = 0, START = 9;
    const press = async (pad, b) => {
      await page.evaluate(([p, b]) => ffButton(p, b, true), [pad, b]);
      await sleep(page, 150);
      await page.evaluate(([p, b]) => ffButton(p, b, false), [pad, b]);
      await sleep(page, 250);
    };
    const stick = async (values) => {
      for (const v of values) {
        await page.evaluate((v) => ffAxis(1, 0, v), v);
        await sleep(page, 100);
      }
      await sleep(page, 200);
    };
    // s held, and let go by unplugging: the keyboard's S that follows
    // counts (it would not while the pad held it). The pad plugged in again
    // is player 1 again, the first free.
    await page.evaluate(() => ffButton(1, 0, true));
    await sleep(page, 200);
    await page.evaluate(() => ffUnplug(1));
    await sleep(page, 300);
    check(await line() === "pad 1 (Pad A): player 2", "the pads' line after an unplug: " + await line());
    for (const k of ["KeyD", "KeyD", "KeyS"]) {
      await page.keyboard.press(k);
      await sleep(page, 300);
    }
    await page.evaluate(() => ffPlug(1, "Pad B"));
    await sleep(page, 300);
    check(await line() === "pad 1 (Pad A): player 2 · pad 2 (Pad B): player 1", "the pads' line plugged in again: " + await line());
    await press(1, A);  // s
    await press(0, A);  // k
    await stick([0.9, 0.45, 0.9, 0.45, 0.2]);  // d: once, between the thresholds it stays held
    await press(0, A);  // k
    await press(1, A);  // s
    await sleep(page, 2500);
    await press(1, START);  // Enter on the versus screen
    const got = await record(page);
    check(isDeepStrictEqual(got, twoPlayers), "pads: the set-up differs from the native one:\n" + JSON.stringify(got) + "\n" +
      JSON.stringify(twoPlayers));
    // The preview is a program of its own: the pads come to it as they
    // came, and a button ends it (Start, still held as it began, does not).
    check(await line() === "pad 1 (Pad A): player 2 · pad 2 (Pad B): player 1", "the pads' line in the preview: " + await line());
    await press(1, A);
    check(await page.waitForFunction(() => document.body.dataset.phase === "ended", null, { timeout: 5000 }).then(() => true, () => false),
      "pads: a button did not end the preview");
    check(errors.length === 0, "pads: errors on the page: " + errors.join("; "));
    await context.close();
  }

  // ---- 2. Keys of one's own -------------------------------------------------------
  {
    const { context, page, errors } = await open({ viewport: { width: 1200, height: 800 } });
    const keysOf = (role) => page.$$eval(`#controls-keys tr[data-role="${role}"] button`, (bs) => bs.map((b) => b.textContent));
    const add = async (role, code) => {
      await page.click(`#controls-keys tr[data-role="${role}"] button[data-slot="new"]`);
      await page.keyboard.press(code);
    };
    await page.click("#keys");
    check(await page.isVisible("#controls"), "the keys button does not open the controls panel");
    check((await page.textContent("#controls-keypad")).includes("player 3 action (keypad 5)"),
      "the panel does not say that player 3's action needs a keypad: " + await page.textContent("#controls-keypad"));
    const playerOneUp = `#controls-keys tr[data-role="player1.up"] button[data-slot="0"]`;
    await page.click(playerOneUp);
    await page.keyboard.press("Escape");
    check(await page.isVisible("#controls") && isDeepStrictEqual(await keysOf("player1.up"), ["W", "+"]),
      "Escape while waiting for a key: the panel is " + (await page.isVisible("#controls") ? "open" : "closed") +
      ", player 1 up " + await keysOf("player1.up"));
    await page.click(playerOneUp);
    await page.click("#about-button");
    await page.keyboard.press("Enter");  // closes the about panel
    await page.click("#keys");
    check(isDeepStrictEqual(await keysOf("player1.up"), ["W", "+"]) &&
      isDeepStrictEqual(await keysOf("enter"), ["Enter", "keypad Enter", "+"]),
      "the about panel's Enter was bound: player 1 up " + await keysOf("player1.up") + ", enter " + await keysOf("enter"));
    await page.click("#controls-laptop");
    check(isDeepStrictEqual(await keysOf("player3.action"), ["R", "keypad 5", "+"]), "laptop layout: " + await keysOf("player3.action"));
    check((await page.textContent("#controls-keypad")).startsWith("No role"), "after the laptop layout: " + await page.textContent("#controls-keypad"));
    await add("player3.action", "KeyV");
    await add("player3.up", "F12");
    check((await page.textContent("#controls-note")).includes("F12"), "F12 was not refused: " + await page.textContent("#controls-note"));
    await page.keyboard.press("KeyW");  // still waiting: W, taken from player 1
    check(isDeepStrictEqual(await keysOf("player3.up"), ["T", "keypad 8", "↑", "W", "+"]), "player 3 up: " + await keysOf("player3.up"));
    check(isDeepStrictEqual(await keysOf("player1.up"), ["+"]), "W stays player 1's: " + await keysOf("player1.up"));
    await page.click("#controls-close");
    // Player 3 joins with V and picks with R.
    for (const k of ["KeyS", "KeyD", "KeyD", "KeyS", "KeyS", "KeyV", "KeyD", "KeyR", "KeyS"]) {
      await page.keyboard.press(k);
      await sleep(page, 300);
    }
    await sleep(page, 2500);
    await page.keyboard.press("Enter");
    const got = await record(page);
    check(isDeepStrictEqual(got, withPlayer3), "player 3 on letters: the set-up differs from the native one:\n" +
      JSON.stringify(got) + "\n" + JSON.stringify(withPlayer3));
    // Kept: after a reload the panel shows the same keys; reset undoes it.
    await page.reload();
    await atTitle(page);
    await page.click("#keys");
    check(isDeepStrictEqual(await keysOf("player3.action"), ["R", "keypad 5", "V", "+"]),
      "after a reload, player 3's action: " + await keysOf("player3.action"));
    check(isDeepStrictEqual(await keysOf("player1.up"), ["+"]), "after a reload, player 1 up: " + await keysOf("player1.up"));
    await page.click("#controls-reset");
    check(isDeepStrictEqual(await keysOf("player3.action"), ["keypad 5", "+"]), "after reset: " + await keysOf("player3.action"));
    check(isDeepStrictEqual(await keysOf("player1.up"), ["W", "+"]), "after reset, player 1 up: " + await keysOf("player1.up"));
    check(await page.evaluate(() => localStorage.getItem("fightfront.keys")) === null, "reset kept the keys in localStorage");
    check(errors.length === 0, "keys: errors on the page: " + errors.join("; "));
    await context.close();
  }

  // ---- 3. Touch -------------------------------------------------------------------
  for (const viewport of [{ width: 412, height: 915 }, { width: 915, height: 412 }]) {
    const what = `touch at ${viewport.width} x ${viewport.height}`;
    const { context, page, errors } = await open({ viewport, hasTouch: true, isMobile: true });
    check(await page.isVisible("#touch button[data-role='4']"), what + ": no on-screen controls");
    const box = await page.evaluate(() => {
      const r = (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
      return { canvas: r(document.getElementById("screen")), stage: r(document.getElementById("stage")),
        buttons: [...document.querySelectorAll("#touch button")].map(r), w: innerWidth, h: innerHeight };
    });
    const [cl, ct, cr, cb] = box.canvas;
    if (viewport.width < viewport.height) check(cl === 0 && cr === viewport.width, what + ": the picture is not the width: " + box.canvas);
    else check(cb - ct >= box.stage[3] - box.stage[1] - 1 && cb - ct >= viewport.height * 0.85, what + ": the picture is not the height: " + box.canvas);
    check(box.w === viewport.width && box.h === viewport.height, what + ": the page is zoomed: " + box.w + " x " + box.h);
    check(box.buttons.every(([l, t, r, b]) => l >= 0 && t >= 0 && r <= viewport.width && b <= viewport.height && r - l >= 44),
      what + ": a button off the screen or small: " + JSON.stringify(box.buttons));
    const tap = async (role) => {
      const [l, t, r, b] = box.buttons[await page.$$eval("#touch button", (bs, role) => bs.findIndex((x) => x.dataset.role === role), String(role))];
      await page.touchscreen.tap((l + r) / 2, (t + b) / 2);
      await sleep(page, 300);
    };
    for (const role of [4, 2, 4, 4, 4]) await tap(role);  // s d s s s
    await sleep(page, 2500);
    await tap(18);  // Enter
    const got = await record(page);
    check(isDeepStrictEqual(got, onePlayer), what + ": the set-up differs from the native one:\n" + JSON.stringify(got) + "\n" +
      JSON.stringify(onePlayer));
    // A swipe over the picture neither scrolls nor zooms the page.
    const cdp = await context.newCDPSession(page);
    await cdp.send("Input.synthesizeScrollGesture", { x: Math.round((cl + cr) / 2), y: Math.round((ct + cb) / 2), xDistance: -200,
      yDistance: -300, gestureSourceType: "touch" });
    await cdp.send("Input.synthesizePinchGesture", { x: Math.round((cl + cr) / 2), y: Math.round((ct + cb) / 2), scaleFactor: 2,
      gestureSourceType: "touch" });
    const moved = await page.evaluate(() => [scrollX, scrollY, visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop]);
    check(isDeepStrictEqual(moved, [0, 0, 1, 0, 0]), what + ": the page scrolled or zoomed: " + moved);
    check(errors.length === 0, what + ": errors on the page: " + errors.join("; "));
    await context.close();
  }
} finally {
  await browser.close();
  stop();
  rmSync(work, { recursive: true, force: true });
}
finish("pads, keys of one's own and touch work in Chromium");
