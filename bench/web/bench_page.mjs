// node bench/web/bench_page.mjs [SITE [NATIVE [DATA]]]
//   (defaults: build-web/site, build/fightfront, build/data)
//
// The page served on the loopback interface, in headless Chromium:
//   - what it transfers until the title shows, gzipped as the server sends
//     it, file by file, and what more after a hand-off (the quit's: the
//     record reader and the preview are in the module it has);
//   - navigation to the title on the canvas, over 10 loads (each in a new
//     browser context, so nothing is cached): the time of the first picture
//     put on the canvas that shows the title, from the navigation's start;
//   - the main thread's busy share while the tab idles at the title menu,
//     over 10 seconds: Chromium's own task time, and the CPU time of the
//     renderer's main thread (which other load on the machine does not
//     inflate).
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { webPackage } from "../../web/npm.mjs";

const root = resolve(new URL("../..", import.meta.url).pathname);
const [site, native, data] = [
  process.argv[2] || join(root, "build-web/site"),
  process.argv[3] || join(root, "build/fightfront"),
  process.argv[4] || join(root, "build/data"),
].map((a) => resolve(a));
const { chromium } = webPackage(site, "playwright-core");
const chromiumPath = process.env.FIGHTFRONT_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();

// The title as the native program shows it.
const work = mkdtempSync(join(tmpdir(), "ff-bench-"));
for (const f of readdirSync(data)) symlinkSync(join(data, f), join(work, f));
writeFileSync(join(work, "in.txt"), "6 snap title.vga\n");
try {
  execFileSync(native, ["--video", "headless", "--no-sound", "--data", ".", "--input", "in.txt", "--state", "s.vga", "--max-ticks", "8"], { cwd: work, stdio: "ignore" });
} catch (e) {
  if (e.status !== 6) throw e;  // stopped by --max-ticks, as asked
}
const s = readFileSync(join(work, "title.vga"));
rmSync(work, { recursive: true, force: true });
const rgba = [];
for (let p = 0; p < 64000; p++)
  for (let c = 0; c < 3; c++) rgba.push(Math.floor(((s[64000 + 3 * s[p] + c] & 63) * 255 + 31) / 63));

// Marks the first putImageData that shows the title (90 % of its pixels).
const watch = `(() => {
  const want = ${JSON.stringify(rgba)};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (img, ...rest) {
    put.call(this, img, ...rest);
    if (window.ffTitleAt !== undefined) return;
    const d = img.data;
    let same = 0;
    for (let p = 0, q = 0; p < d.length; p += 4, q += 3) same += d[p] === want[q] && d[p + 1] === want[q + 1] && d[p + 2] === want[q + 2];
    if (same >= 0.9 * 64000) window.ffTitleAt = performance.now();
  };
})();`;

const server = spawn(process.execPath, [join(root, "web/serve.mjs"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok) => server.stdout.once("data", (b) => ok(String(b).trim())));
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

// CPU seconds of the main threads of the browser's renderer processes (below
// this process): the
// busy share that other load on the machine does not inflate.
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

try {
  const times = [];
  let transfers = null;
  let handOff = null;
  for (let i = 0; i < 10; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(watch);
    const responses = [];
    page.on("response", (r) => responses.push(r));
    await page.goto(url);
    await page.waitForFunction(() => window.ffTitleAt !== undefined, null, { timeout: 10000 });
    times.push(await page.evaluate(() => window.ffTitleAt));
    if (i === 0) {
      transfers = [];
      for (const r of responses) transfers.push([new URL(r.url()).pathname, (await r.request().sizes()).responseBodySize]);
      // Leaving the page quits: the quit hand-off, read by the module's
      // record reader, and the panel offers to start again.
      const before = responses.length;
      await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
      await page.waitForSelector("#again:not([hidden])", { timeout: 10000 });
      handOff = 0;
      for (const r of responses.slice(before)) handOff += (await r.request().sizes()).responseBodySize;
    }
    if (i === 9) {
      // Idle at the title menu.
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
      console.log(`idle at the title: main thread ${(100 * busy / wall).toFixed(2)} % busy (Chromium's task time; ` +
        `${(100 * cpu / wall).toFixed(2)} % in CPU time of the renderers' main threads)`);
    }
    await context.close();
  }
  let total = 0;
  for (const [path, bytes] of transfers) {
    total += bytes;
    console.log(`  ${path.padEnd(24)} ${bytes} bytes`);
  }
  console.log(`transferred until the title: ${total} bytes (${(total / 1024).toFixed(1)} KiB) gzipped; after a hand-off: ${handOff} bytes more`);
  times.sort((a, b) => a - b);
  console.log(`navigation to title: median ${((times[4] + times[5]) / 2).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(" ")})`);
} finally {
  await browser.close();
  server.kill();
}
