// node offline.mjs SITE NATIVE DATA SERVE_MJS
//
// The site as a server hands it out, and the page offline, in Chromium
// (headless, driven by playwright-core), against a copy of SITE served on
// the loopback interface:
//   1. Names and caching: every file index.html names (but the page
//      itself) is NAME.HASH.EXT with HASH its content's, kept for a year
//      unasked; index.html and sw.js are revalidated (no-cache) and answered
//      304 without a body when the browser's ETag or date is current; the
//      gzip is the file; _headers says the same for other servers; nothing
//      outside the site or of an unknown type is served.
//   2. The manifest parses and names the icons it has, 192 and 512 among
//      them; the favicon is a 32 x 32 PNG; and Chromium finds that the page
//      installs as an app.
//   3. After a first visit (the service worker in place), a second one
//      shows the title with at most 2,048 bytes over the network, and with
//      the network off, a reload still shows the title.
//   4. A new build (another sw.js) takes over and its worker drops the
//      earlier build's cache.
// Exit code 77 (skipped) when no Chromium is found: FIGHTFRONT_CHROMIUM, or
// chromium on PATH.
import { createHash } from "node:crypto";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { get as httpGet } from "node:http";
import { gunzipSync } from "node:zlib";
import { check, chromiumOrSkip, finish, launch, matchSource, nativePictures, serve } from "./support.mjs";

const [site, native, data, serveScript] = process.argv.slice(2).map((a) => resolve(a));

chromiumOrSkip();

// The title as the native program shows it, on the canvas when 90 % of the
// pixels match (palette cycling changes a few colours).
const title = nativePictures(native, data, ["6 snap title.vga"], ["title.vga"])["title.vga"];
const showsTitle = (page) => page.waitForFunction((e) => ffMatch(e) >= 0.9, title, { timeout: 10000 }).then(() => true, () => false);

// A copy of the site, which part 4 changes, and beside it a file no path
// may reach.
const work = mkdtempSync(join(tmpdir(), "ff-offline-"));
writeFileSync(join(work, "in.txt"), "6 snap title.vga\n");
const served = join(work, "site");
cpSync(site, served, { recursive: true });
const { url, stop, log } = await serve(serveScript, served, true);

const get = (path, headers = {}) => fetch(new URL(path, url), { headers }).then(async (r) => ({
  status: r.status, headers: r.headers, body: Buffer.from(await r.arrayBuffer()),
}));
// A raw response, compressed as sent (Node's fetch would inflate it), for
// the path as given (fetch would resolve "..").
const raw = (path, headers = {}) => new Promise((ok, fail) => {
  const { hostname, port } = new URL(url);
  httpGet({ hostname, port, path, headers }, (res) => {
    const parts = [];
    res.on("data", (p) => parts.push(p));
    res.on("end", () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
  }).on("error", fail);
});
const sha = (b) => createHash("sha256").update(b).digest("hex");
// PNG: width and height, or null.
const pngSize = (b) => b.length > 24 && b.subarray(1, 4).toString() === "PNG" && b.toString("latin1", 12, 16) === "IHDR"
  ? [b.readUInt32BE(16), b.readUInt32BE(20)] : null;

const browser = await launch(site);
try {
  // ---- 1. Names and caching -----------------------------------------------------
  const index = await get("/");
  const html = index.body.toString();
  const named = [...html.matchAll(/\b(?:src|href)="([^"#:]+)"/g)].map((m) => m[1]);
  const attr = (rel) => (html.match(new RegExp(`<link rel="${rel}" href="([^"]+)"`)) || [])[1];
  check(named.length >= 6, "index.html names only " + named);
  for (const name of named) {
    const m = name.match(/^[a-z0-9-]+\.([0-9a-f]{10})\.[a-z]+$/);
    const r = await get(name);
    check(r.status === 200, name + ": " + r.status);
    check(m && sha(r.body).startsWith(m[1]), name + ": no name of its content's hash (" + sha(r.body).slice(0, 10) + ")");
    check(r.headers.get("cache-control") === "public, max-age=31536000, immutable", name + ": Cache-Control " + r.headers.get("cache-control"));
  }
  for (const path of ["/", "/index.html", "/sw.js"]) {
    const r = await raw(path, { "accept-encoding": "gzip" });
    const etag = r.headers.etag, modified = r.headers["last-modified"];
    check(r.status === 200 && r.headers["cache-control"] === "no-cache" && etag && modified,
      `${path}: ${r.status}, Cache-Control ${r.headers["cache-control"]}, ETag ${etag}, Last-Modified ${modified}`);
    check(r.headers["content-encoding"] === "gzip" && gunzipSync(r.body).equals(readFileSync(join(served, path === "/" ? "index.html" : path))),
      path + ": the gzip sent is not the file");
    for (const [what, headers] of [["ETag", { "if-none-match": etag }], ["ETags", { "if-none-match": '"x", ' + etag }],
      ["date", { "if-modified-since": modified }]]) {
      const again = await raw(path, { "accept-encoding": "gzip", ...headers });
      check(again.status === 304 && again.body.length === 0 && again.headers.etag === etag, `${path} with its ${what}: ${again.status}, ${again.body.length} bytes`);
    }
    const stale = await raw(path, { "accept-encoding": "gzip", "if-none-match": '"stale"' });
    check(stale.status === 200 && stale.body.length > 0, path + " with another ETag: " + stale.status);
    // The plain file has an ETag of its own: a cache keeps both.
    const plain = await raw(path, { "if-none-match": etag });
    check(plain.status === 200 && plain.headers.etag !== etag, path + " uncompressed, with the gzip's ETag: " + plain.status);
  }
  // in.txt lies beside the served copy; "//" and a broken %-escape are no
  // paths at all.
  for (const path of ["/_headers", "/index.html.gz", "/../in.txt", "/%2e%2e/in.txt", "/..%2fin.txt", "/missing.js", "//",
    "/%e0%a4%a.js"])
    check((await raw(path)).status === 404, path + " is served");
  const rules = readFileSync(join(served, "_headers"), "utf8");
  for (const name of readdirSync(served).filter((n) => !n.endsWith(".gz") && n !== "_headers")) {
    const want = name === "index.html" || name === "sw.js" ? "no-cache" : "public, max-age=31536000, immutable";
    check(rules.includes(`/${name}\n  Cache-Control: ${want}\n`), "_headers: no " + want + " for " + name);
  }

  // ---- 2. Manifest and favicon -------------------------------------------------
  const manifestName = attr("manifest");
  let manifest = null;
  try {
    manifest = JSON.parse((await get(manifestName)).body);
  } catch (e) {
    check(false, "the manifest " + manifestName + ": " + e.message);
  }
  if (manifest) {
    check(manifest.name === "fightfront" && manifest.start_url === "." && ["standalone", "fullscreen"].includes(manifest.display),
      "the manifest: " + JSON.stringify(manifest));
    const sizes = [];
    for (const icon of manifest.icons || []) {
      const size = pngSize((await get(icon.src)).body);
      check(size && icon.sizes === size.join("x") && icon.type === "image/png", icon.src + ": " + icon.sizes + ", is " + size);
      sizes.push(icon.sizes);
    }
    check(sizes.includes("192x192") && sizes.includes("512x512"), "the manifest's icons: " + sizes);
  }
  const favicon = attr("icon");
  check(String(pngSize((await get(favicon)).body)) === "32,32", "the favicon " + favicon + " is no 32 x 32 PNG");

  // ---- 3. A second visit, and offline -----------------------------------------------
  const context = await browser.newContext();
  await context.addInitScript(matchSource);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  check(await showsTitle(page), "first visit: no title");
  const kept = await page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => caches.keys()),
    new Promise((ok) => setTimeout(() => ok("none after 10 s"), 10000))])).catch((e) => "none: " + e.message);
  check(Array.isArray(kept) && kept.length === 1, "first visit: the service worker's caches " + kept);
  // Chromium's own verdict: the manifest parses and the page installs as
  // an app (but that a fresh context is an incognito one).
  const cdp = await context.newCDPSession(page);
  const parsed = await cdp.send("Page.getAppManifest");
  check(parsed.url.endsWith(manifestName) && parsed.errors.length === 0, "Chromium's reading of the manifest: " + JSON.stringify(parsed.errors));
  const installable = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors.filter((e) => e.errorId !== "in-incognito");
  check(installable.length === 0, "the page does not install as an app: " + JSON.stringify(installable));
  await page.waitForTimeout(500);  // what the worker's install fetched has arrived
  const before = log.length;
  await page.goto(url);
  check(await showsTitle(page), "second visit: no title");
  await page.waitForTimeout(500);
  const second = log.slice(before);
  const bytes = second.reduce((n, l) => n + Number(l[4]), 0);
  check(bytes <= 2048, `second visit: ${bytes} bytes over the network, more than 2,048: ` + second.map((l) => l.join(" ")).join("; "));
  console.log(`second visit: ${bytes} bytes over the network (${second.map((l) => l[1] + " " + l[2]).join(", ")})`);
  await context.setOffline(true);
  const offlineBefore = log.length;
  const reloaded = await page.reload().then(() => true, (e) => (check(false, "offline: the reload failed: " + e.message.split("\n")[0]), false));
  check(!reloaded || await showsTitle(page), "offline: no title after a reload");
  check(!log.slice(offlineBefore).some((l) => l[1] !== "/sw.js"), "offline: the page reached the server");
  await context.setOffline(false);

  // ---- 4. A new build takes over -----------------------------------------------------
  // Another cache's version in sw.js, as a build with other files has.
  const worker = join(served, "sw.js");
  const next = readFileSync(worker, "utf8").replace(/fightfront-[0-9a-f]{10}/, "fightfront-0000000000");
  check(next !== readFileSync(worker, "utf8"), "sw.js names no cache version");
  writeFileSync(worker, next);
  rmSync(worker + ".gz", { force: true });
  await page.goto(url);
  check(await showsTitle(page), "new build: no title");
  let names = [];
  for (const end = Date.now() + 10000; Date.now() < end; await page.waitForTimeout(200)) {
    names = await page.evaluate(() => caches.keys());
    if (names.join(" ") === "fightfront-0000000000") break;
  }
  check(names.join(" ") === "fightfront-0000000000", "new build: the caches are " + names);
  check(errors.length === 0, "errors on the page: " + errors.join("; "));
  await context.close();
} finally {
  await browser.close();
  stop();
  rmSync(work, { recursive: true, force: true });
}
finish("the site is cached and works offline");
