// node page-ui.mjs SITE NATIVE DATA SERVE_MJS [SHOTS]
//
// The page around the picture, in headless Chromium:
//   1. It fits: at every size from 320 x 240 to 3840 x 2160, phone-sized
//      ones among them, the page never scrolls and every control on it is
//      inside the window (the bar's tools folded into the menu below 700 px,
//      checked folded and unfolded, the "about" panel included); a picture
//      of each is saved in SHOTS when given.
//   2. The "about and keys" panel shows by itself on the first visit only,
//      and keeps the keys from the program while it is open.
//   3. Truthful status: ?sound=off says "sound off" after a key and makes no
//      audio context; mute and volume are kept and act on the samples; a bad
//      ?seed shows the program's message on the page; a normal run warns of
//      nothing and gives its closing line as information.
//   4. The screenshot is the picture at the 4:3 size shown, at least
//      1280 x 960, nearest-neighbour, as an indexed PNG, compressed.
import { mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { check, finish, launch, matchSource, nativePictures, readPng, returning, serve } from "./support.mjs";

const [site, native, data, serveScript, shots] = process.argv.slice(2).map((a) => resolve(a));
const pictures = nativePictures(native, data, ["6 snap title.vga", "20 s", "40 snap mode.vga"], ["title.vga", "mode.vga"]);
const title = pictures["title.vga"];
const browser = await launch(site);
const { url, stop } = await serve(serveScript, site);
const showsTitle = (page, ms = 10000) => page.waitForFunction((e) => ffMatch(e) >= 0.9, title, { timeout: ms }).then(() => true, () => false);

// Every visible control's box, and whether the page scrolls, once the
// layout has settled (the picture's size follows its stage a frame later).
const measure = (page) => page.evaluate(async () => {
  for (let i = 0; i < 3; i++) await new Promise(requestAnimationFrame);
  const outside = [];
  for (const e of document.querySelectorAll("button, select, input, a, canvas, .panel")) {
    const r = e.getBoundingClientRect();
    if (r.width === 0 && r.height === 0) continue;  // not shown
    if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5)
      outside.push((e.id || e.textContent.trim() || e.tagName) + " " + [r.left, r.top, r.right, r.bottom].map(Math.round));
  }
  const d = document.documentElement;
  return { outside, scrolls: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight, menu: getComputedStyle(document.getElementById("menu")).display !== "none" };
});

try {
  // ---- 1. It fits, and 2. the panel on the first visit ------------------------
  if (shots) mkdirSync(shots, { recursive: true });
  const sizes = [[320, 240], [360, 640], [412, 915], [915, 412], [640, 480], [700, 500], [800, 600], [1024, 768],
    [1366, 768], [1920, 1080], [3840, 2160]];
  for (const [w, h] of sizes) {
    const what = `${w} x ${h}`;
    const context = await browser.newContext({ viewport: { width: w, height: h } });
    const page = await context.newPage();
    await page.addInitScript(matchSource);
    await page.goto(url + "?seed=1995");
    check(await showsTitle(page), what + ": no title");
    check(await page.isVisible("#about"), what + ": the about panel did not show on the first visit");
    let m = await measure(page);
    check(m.outside.length === 0 && !m.scrolls, what + ", about panel open: outside the window: " + m.outside + (m.scrolls ? "; the page scrolls" : ""));
    await page.click("#about-close");
    m = await measure(page);
    check(m.outside.length === 0 && !m.scrolls, what + ": outside the window: " + m.outside + (m.scrolls ? "; the page scrolls" : ""));
    check(m.menu === w <= 700, what + ": the menu button is " + (m.menu ? "shown" : "hidden"));
    if (m.menu) {
      check(!(await page.isVisible("#shot")), what + ": the tools are not folded into the menu");
      await page.click("#menu");
      m = await measure(page);
      check(await page.isVisible("#shot"), what + ": the menu does not open");
      check(m.outside.length === 0 && !m.scrolls, what + ", menu open: outside the window: " + m.outside + (m.scrolls ? "; the page scrolls" : ""));
      if (shots) await page.screenshot({ path: join(shots, `page-${w}x${h}-menu.png`) });
      await page.click("#menu");
    }
    if (shots) await page.screenshot({ path: join(shots, `page-${w}x${h}.png`) });
    // Once closed, the panel stays closed: the next visit shows the title alone.
    await page.reload();
    check(await showsTitle(page), what + ": no title after a reload");
    check(!(await page.isVisible("#about")), what + ": the about panel showed again on the second visit");
    await context.close();
  }
  {
    // While the panel is open the keys are its own: S, which would choose
    // the menu's first item, leaves the title as it is; closed, S does.
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    await page.addInitScript(matchSource);
    await page.goto(url + "?seed=1995");
    check(await showsTitle(page), "keys: no title");
    await page.click("#about-close");
    await page.click("#about-button");
    check((await page.textContent("#about-keys")).includes("player 3"), "the about panel lists no keys");
    await page.keyboard.press("KeyS");
    await page.waitForTimeout(1000);
    check(await showsTitle(page, 100), "a key reached the program while the about panel was open");
    await page.keyboard.press("Escape");
    check(!(await page.isVisible("#about")), "Escape did not close the about panel");
    // The keys panel holds the keys too, and Escape closes it.
    await page.click("#keys");
    await page.keyboard.press("KeyS");
    await page.waitForTimeout(1000);
    check(await showsTitle(page, 100), "a key reached the program while the keys panel was open");
    await page.keyboard.press("Escape");
    check(!(await page.isVisible("#controls")), "Escape did not close the keys panel");
    await page.keyboard.press("KeyS");
    const mode = await page.waitForFunction((e) => ffMatch(e) >= 0.9, pictures["mode.vga"], { timeout: 10000 }).then(() => true, () => false);
    check(mode, "with the panel closed, S did not go on to the mode screen");
    await context.close();
  }

  // ---- 3. Truthful status -------------------------------------------------------
  {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    await context.addInitScript(returning);
    await context.addInitScript(() => {
      window.ffContexts = 0;
      const AC = window.AudioContext;
      window.AudioContext = function (...a) {
        window.ffContexts++;
        return new AC(...a);
      };
      // Every chunk of samples handed to the output: its largest level.
      window.ffChunks = [];
      const post = MessagePort.prototype.postMessage;
      MessagePort.prototype.postMessage = function (m, ...rest) {
        if (m instanceof Float32Array) window.ffChunks.push(m.reduce((a, v) => Math.max(a, Math.abs(v)), 0));
        return post.call(this, m, ...rest);
      };
    });
    const page = await context.newPage();
    await page.addInitScript(matchSource);
    await page.goto(url + "?seed=1995&sound=off");
    check(await showsTitle(page), "sound off: no title");
    await page.keyboard.press("KeyS");
    await page.waitForTimeout(500);
    check((await page.textContent("#sound")) === "sound off", "sound off: the label says " + (await page.textContent("#sound")));
    check((await page.evaluate(() => window.ffContexts)) === 0, "sound off: an audio context was made");

    // The menu's effects at full volume, muted, and at a fifth: what reaches
    // the output is the mix times the volume.
    const loudest = async (query) => {
      await page.goto(url + "?seed=1995" + query);
      await showsTitle(page);
      await page.evaluate(() => (window.ffChunks = []));
      for (const k of ["KeyS", "KeyW", "KeyW"]) {
        await page.keyboard.press(k);
        await page.waitForTimeout(400);
      }
      return page.evaluate(() => ({ chunks: window.ffChunks.length, max: Math.max(0, ...window.ffChunks), label: document.getElementById("sound").textContent }));
    };
    const full = await loudest("");
    check(full.chunks > 0 && full.max > 0.05 && full.label === "sound on", "full volume: " + JSON.stringify(full));
    await page.click("#mute");
    const muted = await loudest("");
    check(muted.chunks > 0 && muted.max === 0 && muted.label === "sound muted", "muted (kept over a reload): " + JSON.stringify(muted));
    await page.click("#mute");
    await page.$eval("#volume", (e) => {
      e.value = "20";
      e.dispatchEvent(new Event("input"));
    });
    const fifth = await loudest("");
    check(fifth.max > 0 && fifth.max <= full.max * 0.2 + 1e-4 && fifth.max >= full.max * 0.2 - 0.01,
      `volume 20 (kept over a reload): loudest ${fifth.max}, at full volume ${full.max}`);
    check((await page.inputValue("#volume")) === "20", "the volume was not kept");
    await context.close();
  }
  for (const seed of ["abc", "70000", "-1", ""]) {
    const page = await browser.newPage();
    await page.addInitScript(returning);
    await page.goto(url + "?seed=" + seed);
    const shown = await page.waitForSelector("#message:not([hidden])", { timeout: 10000 }).then(() => true, () => false);
    const message = shown ? await page.textContent("#message") : "";
    check(shown && message.includes("--seed") && (await page.textContent("#summary")).includes("exit code 64"),
      `?seed=${seed}: the page shows "${message}", "${await page.textContent("#summary")}"`);
    await page.close();
  }
  {
    const page = await browser.newPage();
    await page.addInitScript(returning);
    await page.addInitScript(matchSource);
    const said = [];
    page.on("console", (m) => said.push([m.type(), m.text()]));
    await page.goto(url + "?seed=1995");
    check(await showsTitle(page), "console: no title");
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    await page.waitForSelector("#again:not([hidden])", { timeout: 10000 });
    const warnings = said.filter(([t]) => t === "warning" || t === "error");
    check(warnings.length === 0, "a normal run warned: " + JSON.stringify(warnings));
    check(said.some(([t, text]) => t === "info" && text === "fightfront: quit"), "no closing line as information: " + JSON.stringify(said));
    check(await page.isHidden("#message"), "a normal run shows a message");
    await page.close();
  }

  // ---- 4. Screenshots at the size shown -------------------------------------------------
  for (const [w, h] of [[1200, 800], [3840, 2160]]) {
    const page = await browser.newPage({ viewport: { width: w, height: h } });
    await page.addInitScript(returning);
    await page.addInitScript(matchSource);
    await page.goto(url + "?seed=1995");
    check(await showsTitle(page), "screenshot: no title");
    const shown = Math.round(await page.$eval("#screen", (c) => c.getBoundingClientRect().width));
    const want = [Math.max(1280, shown), Math.max(1280, shown) * 3 / 4];
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }), page.click("#shot")]);
    const bytes = readFileSync(await download.path());
    const png = readPng(bytes);
    check(/^screenshot-\d{8}-\d{6}\.png$/.test(download.suggestedFilename()), "screenshot name " + download.suggestedFilename());
    check(png && png.width === want[0] && png.height === want[1], `screenshot at ${w} x ${h}: ${png && png.width} x ${png && png.height}, not ${want}`);
    if (png) {
      const idx = Buffer.from(title.idx, "base64");
      let same = 0;
      for (let y = 0; y < png.height; y++)
        for (let x = 0; x < png.width; x++)
          same += png.pixels[y * png.width + x] === idx[Math.floor((y * 200) / png.height) * 320 + Math.floor((x * 320) / png.width)];
      check(same === png.width * png.height, `screenshot at ${w} x ${h}: ${png.width * png.height - same} pixels differ from the title's, scaled`);
      check(png.palette.filter((v, i) => v === title.pal[i]).length >= 700, "the screenshot's palette is not the title's");
      check(bytes.length < png.width * png.height / 20, `the screenshot is ${bytes.length} bytes: not compressed`);
      console.log(`screenshot at ${w} x ${h}: ${png.width} x ${png.height}, ${bytes.length} bytes`);
    }
    await page.close();
  }
} finally {
  await browser.close();
  stop();
}
finish("the page fits and says what is true");
