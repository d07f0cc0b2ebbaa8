// node bench/web/bench_page.mjs [SITE [NATIVE [DATA]]]
//   (defaults: build-web/site, build/fightfront, build/data)
//
// The page served on the loopback interface by web/serve.mjs, in headless
// Chromium, each figure beside its budget with PASS or FAIL:
//   - everything it transfers in a first visit, gzipped as the server sends
//     it, file by file: to the title, a single-play set-up played to the
//     hand-off and its preview, and what the service worker fetches
//     (counted by the server: every body it sent); budget 120,000 bytes;
//   - navigation to the title on the canvas, over 10 loads (each in a new
//     browser context, so nothing is cached): the time of the first picture
//     put on the canvas that shows the title, from the navigation's start;
//     budget a median of 150 ms;
//   - the main thread's busy share while the tab idles at the title menu,
//     over 10 seconds, against an empty page with a 14 ms timer served the
//     same way: Chromium's own task time (and the CPU time of the renderer's
//     main thread, which other load on the machine does not inflate);
//     budget 1.5 times the empty page's;
//   - a repeat visit, in the same context with the service worker in
//     place: the bytes over the network, headers included; budget 2,048.
// A benchmark, not a test: its exit code is 0 whatever the figures.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { serve } from "../../tests/web/support.mjs";
import { webPackage } from "../../web/npm.mjs";

const root = resolve(new URL("../..", import.meta.url).pathname);
const [site, native, data] = [
  process.argv[2] || join(root, "build-web/site"),
  process.argv[3] || join(root, "build/fightfront"),
  process.argv[4] || join(root, "build/data"),
].map((a) => resolve(a));
const { chromium } = webPackage(site, "playwright-core");
const chromiumPath = process.env.FIGHTFRONT_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();

// The title and the versus screen of a single-play set-up as the native
// program shows them (the keys of tests/web/browser.mjs).
const keys = ["s", "d", "d", "s", "s", "k", "d", "k", "s"];
const work = mkdtempSync(join(tmpdir(), "ff-bench-"));
for (const f of readdirSync(data)) symlinkSync(join(data, f), join(work, f));
const script = ["6 snap title.vga"];
keys.forEach((k, i) => script.push(`${10 + 4 * i} ${k}`));
script.push("110 snap versus.vga", "120 enter");
writeFileSync(join(work, "in.txt"), script.join("\n") + "\n");
execFileSync(native, ["--video", "headless", "--no-sound", "--data", ".", "--seed", "1995", "--input", "in.txt",
  "--state", "s.vga", "--max-ticks", "3000"], { cwd: work, stdio: "ignore" });
const rgbOf = (name) => {
  const s = readFileSync(join(work, name));
  const rgba = [];
  for (let p = 0; p < 64000; p++)
    for (let c = 0; c < 3; c++) rgba.push(Math.floor(((s[64000 + 3 * s[p] + c] & 63) * 255 + 31) / 63));
  return rgba;
};
const title = rgbOf("title.vga"), versus = rgbOf("versus.vga");
// The empty page: a 14 ms timer, served the same way.
const empty = join(work, "empty");
mkdirSync(empty);
writeFileSync(join(empty, "index.html"), "<!doctype html><title>empty</title><script>setInterval(() => {}, 14);</script>\n");

// Marks the first putImageData that shows the title (90 % of its pixels);
// window.ffShows(e) tells whether the canvas shows `e`.
const watch = `(() => {
  const title = ${JSON.stringify(title)};
  const share = (d, want) => {
    let same = 0;
    for (let p = 0, q = 0; p < d.length; p += 4, q += 3) same += d[p] === want[q] && d[p + 1] === want[q + 1] && d[p + 2] === want[q + 2];
    return same / 64000;
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (img, ...rest) {
    put.call(this, img, ...rest);
    if (window.ffTitleAt === undefined && share(img.data, title) >= 0.9) window.ffTitleAt = performance.now();
  };
  window.ffShows = (want) => share(document.getElementById("screen").getContext("2d").getImageData(0, 0, 320, 200).data, want) >= 0.9;
})();`;

const serveScript = join(root, "web/serve.mjs");
const site_ = await serve(serveScript, site, true);
const empty_ = await serve(serveScript, empty, true);
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

// CPU seconds of the main threads of the browser's renderer processes (below
// this process): the busy share that other load on the machine does not
// inflate.
function rendererCpu() {
  let ticks = 0;
  const browserPid = String(process.pid);  // the browser is a child of this process
  const children = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8").split(" ").filter(Boolean);
    } catch {
      return [];
    }
  };
  const all = [];
  for (let todo = [browserPid]; todo.length; ) {
    const p = todo.pop();
    all.push(p);
    todo.push(...children(p));
  }
  for (const p of all) {
    try {
      if (!readFileSync(`/proc/${p}/cmdline`, "utf8").includes("--type=renderer")) continue;
      const f = readFileSync(`/proc/${p}/task/${p}/stat`, "utf8").split(") ")[1].split(" ");
      ticks += Number(f[11]) + Number(f[12]);  // utime, stime
    } catch {}
  }
  return ticks / 100;  // USER_HZ
}
// The main thread's busy share of `page` over 10 s: [task time, CPU time].
async function idle(context, page) {
  await page.waitForTimeout(2000);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const t0 = await task();
  const c0 = rendererCpu();
  const w0 = Date.now();
  await page.waitForTimeout(10000);
  const busy = (await task()) - t0;
  const cpu = rendererCpu() - c0;
  const wall = (Date.now() - w0) / 1000;
  return [busy / wall, cpu / wall];
}
// A returning visitor: the "about" panel, which a first visit opens and
// which keeps the keys while it is open, stays closed.
const returning = () => localStorage.setItem("fightfront.seen-about", "1");
const verdict = (ok) => (ok ? "PASS" : "FAIL");
const pct = (x) => (100 * x).toFixed(2) + " %";

try {
  // ---- A first visit, to the hand-off and its preview, and a repeat visit ----------
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(watch);
  await page.addInitScript(returning);
  await page.goto(site_.url + "?seed=1995");
  await page.waitForFunction(() => window.ffTitleAt !== undefined, null, { timeout: 10000 });
  for (const k of keys) {
    await page.keyboard.press("Key" + k.toUpperCase());
    await page.waitForTimeout(300);
  }
  await page.waitForFunction((e) => ffShows(e), versus, { timeout: 15000 });
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.phase === "preview", null, { timeout: 10000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(1000);  // the service worker's fetches are in
  const first = site_.log.splice(0);
  const byPath = new Map();
  for (const [, path, , body] of first) byPath.set(path, (byPath.get(path) || 0) + Number(body));
  let total = 0;
  for (const [path, bytes] of [...byPath].sort((a, b) => b[1] - a[1])) {
    total += bytes;
    console.log(`  ${path.padEnd(32)} ${String(bytes).padStart(6)} bytes`);
  }
  console.log(`${verdict(total <= 120000)} everything a visit loads, hand-off, preview and service worker included: ` +
    `${total} bytes gzipped (${first.length} responses); budget 120,000`);

  await page.goto(site_.url + "?seed=1995");
  await page.waitForFunction(() => window.ffTitleAt !== undefined, null, { timeout: 10000 });
  await page.waitForTimeout(1000);
  const repeat = site_.log.splice(0);
  const over = repeat.reduce((n, l) => n + Number(l[4]), 0);
  console.log(`${verdict(over <= 2048)} repeat visit: ${over} bytes over the network, headers included ` +
    `(${repeat.map((l) => l[1] + " " + l[2]).join(", ") || "nothing"}); budget 2,048`);
  await context.close();

  // ---- Navigation to the title, cold, 10 times; idle at the title ----------------------
  const times = [];
  let busy = null;
  for (let i = 0; i < 10; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(watch);
    await page.goto(site_.url);
    await page.waitForFunction(() => window.ffTitleAt !== undefined, null, { timeout: 10000 });
    times.push(await page.evaluate(() => window.ffTitleAt));
    if (i === 9) busy = await idle(context, page);
    await context.close();
  }
  times.sort((a, b) => a - b);
  const median = (times[4] + times[5]) / 2;
  console.log(`${verdict(median <= 150)} navigation to the title: median ${median.toFixed(0)} ms ` +
    `(${times.map((t) => t.toFixed(0)).join(" ")}); budget 150 ms`);
  const context2 = await browser.newContext();
  const blank = await context2.newPage();
  await blank.goto(empty_.url);
  const base = await idle(context2, blank);
  await context2.close();
  console.log(`${verdict(busy[0] <= 1.5 * base[0])} idle at the title: main thread ${pct(busy[0])} busy against ` +
    `${pct(base[0])} for an empty page with a 14 ms timer (${(busy[0] / base[0]).toFixed(2)} times; CPU time of the ` +
    `renderers' main threads ${pct(busy[1])} against ${pct(base[1])}); budget 1.5 times`);
} finally {
  await browser.close();
  site_.stop();
  empty_.stop();
  rmSync(work, { recursive: true, force: true });
}
