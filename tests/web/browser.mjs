// node browser.mjs SITE NATIVE RECORD PREVIEW DATA SERVE_MJS
//
// The page in a real browser: Chromium, headless, driven by playwright-core,
// against the site served on the loopback interface.
//   1. Real key presses: the title shows on the canvas; a single-play set-up of two
//      players goes to the versus screen and the hand-off; the page's panel
//      then shows the set-up exactly as fightfront-record reads it from the
//      native program's state file after the same keys (names, both
//      readings of x, the empty slots), and its canvas the picture the
//      native fightfront-preview draws from the page's own state file; a
//      key brings the title back; the sound ran (the keys unlocked it) and
//      played the effects; leaving the page quits the program, and the
//      panel says so and starts it again. Everything the page fetched in
//      that round, hand-off included, is its five files (all but index.html
//      under hashed names) once, at most the site's manifest and service
//      worker once besides, and its icon, at most 120,000 bytes gzipped.
//   2. Sound locked: the same set-up typed by a script inside the page
//      (no user gesture, so the browser never lets the sound start) reaches
//      the hand-off too: nothing waits on the locked output. Playwright's
//      own evaluation counts as a gesture, so this page is watched only
//      through its console.
//   3. Left alone (?pause=4): the idle demo hands off, its preview shows
//      (as the native preview draws it), and the title comes back.
//   4. A contest: the panel names its contestants as fightfront-record
//      reads the page's "Contest.dat", the preview shows its board, and
//      after ?pause=4 (not the 30 s without it) the title comes back.
// Exit code 77 (skipped) when no Chromium is found: FIGHTFRONT_CHROMIUM, or
// chromium on PATH.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { isDeepStrictEqual } from "node:util";
import { check, chromiumOrSkip, finish, launch, matchSource, returning, serve, statePicture } from "./support.mjs";

const [site, native, recordTool, previewTool, data, serveScript] = process.argv.slice(2).map((a) => resolve(a));

chromiumOrSkip();

// ---- What the native program does with the same keys ------------------------
// The keys of the set-up: start, four fighters, player 1 joins and picks,
// player 2 joins, moves and picks, player 1 ends the selection.
const keys = ["s", "d", "d", "s", "s", "k", "d", "k", "s"];
const work = mkdtempSync(join(tmpdir(), "ff-browser-"));
for (const f of readdirSync(data)) symlinkSync(join(data, f), join(work, f));
const script = ["6 snap title.vga"];
keys.forEach((k, i) => script.push(`${10 + 4 * i} ${k}`));
script.push("110 snap versus.vga", "120 enter");
writeFileSync(join(work, "in.txt"), script.join("\n") + "\n");
execFileSync(native, ["--video", "headless", "--no-sound", "--data", ".", "--seed", "1995", "--input", "in.txt",
  "--state", "screen.vga", "--max-ticks", "3000"], { cwd: work });
const expectedRecord = JSON.parse(execFileSync(recordTool, ["--data", ".", "screen.vga"], { cwd: work }));
const picture = (name, dir = work) => statePicture(readFileSync(join(dir, name)));
const expect = { title: picture("title.vga"), versus: picture("versus.vga") };

const enough = 0.9;  // palette cycling changes a few colours from frame to frame

// ---- The page's own files, read natively --------------------------------------
// The files the page offers for download, by name.
async function pageFiles(page) {
  const got = await page.evaluate(async () => {
    const out = {};
    for (const a of document.querySelectorAll("#files a")) {
      let s = "";
      for (const v of new Uint8Array(await (await fetch(a.href)).arrayBuffer())) s += String.fromCharCode(v);
      out[a.download] = btoa(s);
    }
    return out;
  });
  return Object.fromEntries(Object.entries(got).map(([n, b]) => [n, Buffer.from(b, "base64")]));
}
// What fightfront-record (with the names) and fightfront-preview make of
// the page's files: the record, and the preview's picture.
let folders = 0;
function readNatively(files) {
  const dir = join(work, "page-" + ++folders);
  mkdirSync(dir);
  for (const [n, b] of Object.entries(files)) writeFileSync(join(dir, n), b);
  const board = files["Contest.dat"] ? ["--contest", "Contest.dat"] : [];
  const record = JSON.parse(execFileSync(recordTool, ["--data", data, ...board, "screen.vga"], { cwd: dir }));
  execFileSync(previewTool, ["--video", "headless", "--data", data, "--pause", "0", "--state", "preview.vga", ...board,
    "screen.vga"], { cwd: dir });
  return { record, preview: picture("preview.vga", dir) };
}
// The page's state once its preview runs: the record its panel shows, the
// panel's text and rows, the files offered.
const inPreview = (page, ms) => page.waitForFunction(() => document.body.dataset.phase === "preview", null, { timeout: ms })
  .then(() => true, () => false);
const panel = (page) => page.evaluate(() => ({
  record: JSON.parse(document.body.dataset.record || "null"),
  exitCode: document.body.dataset.exitCode,
  audioRan: document.body.dataset.audioRan,
  audioSamples: document.body.dataset.audioSamples.split(" ").map(Number),
  summary: document.getElementById("summary").textContent,
  rows: [...document.querySelectorAll("#slots tr[data-slot]")].map((r) => [...r.children].map((c) => c.textContent)),
  downloads: [...document.querySelectorAll("#files a")].map((a) => a.download),
}));
// The canvas shows `picture` exactly (the preview has no moving colours).
const shows = (page, picture, ms) => page.waitForFunction((e) => ffMatch(e) === 1, picture, { timeout: ms }).then(() => true, () => false);
const showsTitle = (page, ms) => page.waitForFunction((e) => ffMatch(e) >= 0.9, expect.title, { timeout: ms }).then(() => true, () => false);
// The preview on the canvas is the native preview of the page's own state
// file, and the panel's record the native reader's.
async function checkPreview(page, what) {
  const files = await pageFiles(page);
  const n = readNatively(files);
  const got = await panel(page);
  check(isDeepStrictEqual(got.record, n.record), what + ": the panel's record differs from fightfront-record's:\n" +
    JSON.stringify(got.record) + "\n" + JSON.stringify(n.record));
  check(await shows(page, n.preview, 10000), what + ": the canvas does not show fightfront-preview's picture");
  return { files, got };
}

// ---- The server and the pages ------------------------------------------------
const { url, stop } = await serve(serveScript, site);
const browser = await launch(site);
// A page of a returning visitor (tests/web/page-ui.mjs tests the first
// visit), with ffMatch unless `alone`.
async function newPage(viewport, alone = false) {
  const page = await browser.newPage({ viewport });
  await page.addInitScript(returning);
  if (!alone) await page.addInitScript(matchSource);
  return page;
}
const pressAll = async (page, keys) => {
  for (const k of keys) {
    await page.keyboard.press(/^[a-z]$/.test(k) ? "Key" + k.toUpperCase() : k);
    await page.waitForTimeout(300);
  }
};

try {
  // ---- 1. Real key presses ---------------------------------------------------
  {
    const page = await newPage({ width: 1200, height: 800 });
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    // A whole round (set-up, hand-off, preview, title, quit) warns of
    // nothing (but Chromium's note on this test's own reading of the canvas).
    const warnings = [];
    page.on("console", (m) => (m.type() === "warning" || m.type() === "error") &&
      !m.text().startsWith("Canvas2D: Multiple readback") && warnings.push(m.text()));
    const fetched = [];
    page.on("response", (r) => {
      if (r.url().startsWith(url)) fetched.push(r);
    });
    const started = Date.now();
    await page.goto(url + "?seed=1995");
    const title = await page.waitForFunction((e) => ffMatch(e) >= 0.9 && performance.now(), expect.title, { timeout: 10000 })
      .then((h) => h.jsonValue(), () => null);
    check(title !== null, "the title did not appear on the canvas");
    if (title !== null) console.log(`title on the canvas ${Math.round(title)} ms after navigation (first load, ${Date.now() - started} ms wall)`);
    await pressAll(page, keys);
    const versus = await page.waitForFunction((e) => ffMatch(e) >= 0.9, expect.versus, { timeout: 15000 }).then(() => true, () => false);
    check(versus, "the versus screen did not appear on the canvas");
    await page.keyboard.press("Enter");
    check(await inPreview(page, 10000), "the page did not go on to the preview after the hand-off");
    const { got } = await checkPreview(page, "single play");
    check(isDeepStrictEqual(got.record, expectedRecord),
      "the page's set-up differs from the native one:\n" + JSON.stringify(got.record) + "\n" + JSON.stringify(expectedRecord));
    check(got.exitCode === "0", "exit code " + got.exitCode);
    check(got.summary.startsWith("Single play, level 5, 4 fighters: player 1, player 2 and the computer"), "summary: " + got.summary);
    // A row a slot: who, the character's number and name, the group, both
    // readings of a start x below 64, y; "empty" for a slot out of play.
    const rows = expectedRecord.slots.map((s) => s.taking_part
      ? [String(s.slot), s.controller, s.character + " " + s.name, String(s.group), s.x_candidates.join(" or "), String(s.y)]
      : [String(s.slot), "empty", "", "", "", ""]);
    check(isDeepStrictEqual(got.rows, rows), "the panel's rows: " + JSON.stringify(got.rows) + "\n" + JSON.stringify(rows));
    check(expectedRecord.slots.some((s) => s.taking_part && s.x_candidates.length === 2) &&
      expectedRecord.slots.some((s) => !s.taking_part), "the set-up has no x of two readings or no empty slot to show");
    check(isDeepStrictEqual(got.downloads, ["screen.vga"]), "downloads offered: " + got.downloads);
    check(got.audioRan === "true", "the sound did not start on the key presses");
    // The menu's and the selection's effects, mixed on the clock, reached
    // the output and were played.
    check(got.audioSamples[0] > 11000 && got.audioSamples[1] > 0, "samples handed to the output, played: " + got.audioSamples);

    // A key ends the preview: the title again.
    await page.keyboard.press("Space");
    check(await showsTitle(page, 10000), "a key during the preview did not bring the title back");
    // Leaving the page is a quit: the quit hand-off, and the panel says so
    // and starts the program again.
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    const quit = await page.waitForSelector("#again:not([hidden])", { timeout: 10000 }).then(() => true, () => false);
    check(quit && (await page.textContent("#summary")).startsWith("The players quit"), "leaving the page did not quit the program");
    await page.click("#again");
    check(await showsTitle(page, 10000), "starting again did not show the title");
    // All the page loaded, hand-off and preview included: its five files
    // once (NAME.HASH.EXT but index.html), and what else the site has for
    // the browser (favicon, manifest, service worker); what the service
    // worker answered from its cache is no transfer.
    let total = 0;
    const network = fetched.filter((r) => !r.fromServiceWorker());
    for (const r of network) total += (await r.request().sizes()).responseBodySize;
    const paths = network.map((r) => new URL(r.url()).pathname).sort();
    // (Sorted again: the hashes decide the order of the names they are in.)
    const unhashed = paths.map((p) => p.replace(/^\/([a-z0-9-]+)\.[0-9a-f]{10}(\.[a-z]+)$/, "/$1$2")).sort();
    const five = ["/", "/data.pack", "/fightfront.js", "/fightfront.wasm", "/page.js"];
    const extras = ["/favicon.png", "/manifest.webmanifest", "/sw.js"];
    // When the tab's icon is fetched, and whether again, is the browser's
    // choice (on a loaded machine Chromium asks twice now and then); every
    // fetch of it counts in the bytes all the same.
    const once = (p, i) => p === "/favicon.png" || unhashed.indexOf(p) === i;
    check(isDeepStrictEqual(unhashed.filter((p) => five.includes(p)), five) &&
      unhashed.every((p, i) => five.includes(p) || (extras.includes(p) && once(p, i))) &&
      paths.every((p) => p === "/" || p === "/sw.js" || /\.[0-9a-f]{10}\.[a-z]+$/.test(p)), "the page fetched " + paths);
    check(total <= 120000, `the page fetched ${total} bytes gzipped, more than 120,000`);
    console.log(`the page fetched ${total} bytes gzipped in all (${paths.length} files)`);
    check(errors.length === 0, "errors on the page: " + errors.join("; "));
    check(warnings.length === 0, "warnings on the console: " + warnings.join("; "));
    await page.close();
  }

  // ---- 2. Sound locked, keys from a script in the page ---------------------------
  {
    const page = await newPage({ width: 1000, height: 800 }, true);
    const driver = `(() => {
      ${matchSource}
      const expect = ${JSON.stringify(expect)};
      const keys = ${JSON.stringify(keys)};
      const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
      const until = async (f, ms) => { for (const end = Date.now() + ms; !f(); await sleep(50)) if (Date.now() > end) throw new Error("timed out"); };
      const key = (code) => {
        for (const type of ["keydown", "keyup"]) document.dispatchEvent(new KeyboardEvent(type, { code, bubbles: true }));
      };
      addEventListener("DOMContentLoaded", async () => {
        try {
          await until(() => ffMatch(expect.title) >= ${enough}, 10000);
          for (const k of keys) { key("Key" + k.toUpperCase()); await sleep(300); }
          await until(() => ffMatch(expect.versus) >= ${enough}, 15000);
          key("Enter");
          await until(() => document.body.dataset.phase === "preview", 10000);
          const b = document.body.dataset;
          console.log("ff-driver " + JSON.stringify({ record: JSON.parse(b.record), exitCode: b.exitCode, audioRan: b.audioRan }));
        } catch (e) {
          console.log("ff-driver " + JSON.stringify({ error: String(e) }));
        }
      });
    })();`;
    await page.addInitScript(driver);
    const message = page.waitForEvent("console", { predicate: (m) => m.text().startsWith("ff-driver "), timeout: 45000 });
    await page.goto(url + "?seed=1995");
    const got = await message.then((m) => JSON.parse(m.text().slice(10)), (e) => ({ error: String(e) }));
    check(!got.error, "sound locked: " + got.error);
    if (!got.error) {
      check(isDeepStrictEqual(got.record, expectedRecord), "sound locked: the set-up differs: " + JSON.stringify(got.record));
      check(got.exitCode === "0", "sound locked: exit code " + got.exitCode);
      check(got.audioRan === "false", "sound locked: the sound started without a user gesture");
    }
    await page.close();
  }

  // ---- 3. Left alone: demo, preview, title -----------------------------------------
  {
    const page = await newPage({ width: 1000, height: 800 });
    await page.goto(url + "?seed=7&pause=4");
    check(await showsTitle(page, 10000), "left alone: no title");
    // The title's idle timeout starts the demo, which hands off.
    check(await inPreview(page, 60000), "left alone: the idle demo did not end in the preview");
    const { got } = await checkPreview(page, "idle demo");
    check(got.record && got.record.demo === true, "left alone: the preview's set-up is no idle demo: " + JSON.stringify(got.record));
    check(got.summary.startsWith("Idle demo: single play, level 0"), "left alone: summary " + got.summary);
    check(await showsTitle(page, 10000), "left alone: the title did not come back after the preview's pause");
    await page.close();
  }

  // ---- 4. A contest -------------------------------------------------------------
  {
    const page = await newPage({ width: 1000, height: 800 });
    await page.goto(url + "?seed=6&pause=4");
    check(await showsTitle(page, 10000), "contest: no title");
    // Contest, two contestants pick characters 1 and 2 (docs/handoff.md).
    await pressAll(page, ["s", "w", "s", "d", "s", "s", "k"]);
    check(await inPreview(page, 15000), "contest: no preview after the hand-off");
    const { got } = await checkPreview(page, "contest");
    const c = got.record && got.record.contest;
    check(got.exitCode === "2" && c && c.contestants === 2, "contest: exit code " + got.exitCode + ", board " + JSON.stringify(c));
    check(isDeepStrictEqual(got.downloads, ["screen.vga", "Contest.dat"]), "contest: downloads offered: " + got.downloads);
    if (c) {
      const named = c.board.filter((b) => b.owner > 0).sort((a, b) => a.owner - b.owner).map((b) => b.name + " (contestant " + b.owner + ")");
      check(named.length === 2 && got.summary.includes(named.join(" and ")), "contest: the summary does not name " + named + ": " + got.summary);
      const rows = c.board.map((b) => [String(b.slot + 1), b.owner > 0 ? "contestant " + b.owner : "computer", b.character + " " + b.name]);
      check(isDeepStrictEqual(got.rows, rows), "contest: the board shown: " + JSON.stringify(got.rows));
    }
    check(await showsTitle(page, 15000), "contest: the title did not come back after the preview's pause");
    await page.close();
  }
} finally {
  await browser.close();
  stop();
  rmSync(work, { recursive: true, force: true });
}
finish("the page works in Chromium");
