// What the page's browser tests share: their checks, Chromium
// (FIGHTFRONT_CHROMIUM, or chromium on PATH; exit code 77, skipped, without
// one), the site served on the loopback interface, pictures as the native
// program shows them, and a reader of indexed PNG files.
import { execFileSync, spawn } from "node:child_process";
import { accessSync, constants, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import { inflateSync } from "node:zlib";
import { webPackage } from "../../web/npm.mjs";

// check(ok, what) notes a failure; failures() says how many there were;
// finish(passed) ends the test, saying `passed` when there were none.
let failed = 0;
export function check(ok, what) {
  if (!ok) {
    failed++;
    console.error("FAIL " + what);
  }
}
export const failures = () => failed;
export function finish(passed) {
  console.log(failed === 0 ? passed : failed + " checks failed");
  process.exit(failed === 0 ? 0 : 1);
}

function onPath(name) {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    const p = join(dir, name);
    try {
      accessSync(p, constants.X_OK);
      return p;
    } catch {}
  }
  return null;
}

export function chromiumOrSkip() {
  const path = process.env.FIGHTFRONT_CHROMIUM || onPath("chromium") || onPath("chromium-browser");
  if (!path) {
    console.log("no Chromium (set FIGHTFRONT_CHROMIUM or put chromium on PATH): skipped");
    process.exit(77);
  }
  return path;
}

export const chromiumArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--autoplay-policy=document-user-activation-required"];

// The site served by web/serve.mjs on a free port: { url, stop, log };
// with `logged`, log gathers what the server says it sent, a line a
// response: [method, path, status, body bytes, all bytes].
export async function serve(serveScript, site, logged = false) {
  const server = spawn(process.execPath, [serveScript, site, "0", ...(logged ? ["--log"] : [])],
    { stdio: ["ignore", "pipe", "inherit"] });
  const log = [];
  let rest = "";
  const url = await new Promise((ok) => server.stdout.on("data", (b) => {
    const lines = (rest + b).split("\n");
    rest = lines.pop();
    for (const line of lines) {
      if (line.startsWith("served ")) log.push(line.split(" ").slice(1));
      else ok(line.trim());  // the address, its first line
    }
  }));
  return { url, stop: () => server.kill(), log };
}

export async function launch(site) {
  const { chromium } = webPackage(site, "playwright-core");
  return chromium.launch({ executablePath: chromiumOrSkip(), args: chromiumArgs, timeout: 30000 });
}

// A state file's picture as the page's canvas would show it: { pal, idx },
// the palette in 8-bit levels and the colour numbers in base64.
export function statePicture(s) {
  const pal = [];
  for (let i = 0; i < 768; i++) pal.push(Math.floor(((s[64000 + i] & 63) * 255 + 31) / 63));
  return { pal, idx: s.subarray(0, 64000).toString("base64") };
}

// The snapshots `script` (input script lines) makes in a native headless run
// in a scratch folder holding the pack: { name: statePicture }.
export function nativePictures(native, data, script, names) {
  const work = mkdtempSync(join(tmpdir(), "ff-web-"));
  try {
    for (const f of readdirSync(data)) symlinkSync(join(data, f), join(work, f));
    writeFileSync(join(work, "in.txt"), script.join("\n") + "\n");
    try {
      execFileSync(native, ["--video", "headless", "--no-sound", "--data", ".", "--input", "in.txt", "--state", "s.vga",
        "--max-ticks", "3000"], { cwd: work, stdio: "ignore" });
    } catch (e) {
      if (e.status !== 6) throw e;  // stopped by --max-ticks, as asked
    }
    return Object.fromEntries(names.map((name) => [name, statePicture(readFileSync(join(work, name)))]));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// An init script for a page: a returning visitor, for whom the "about"
// panel, shown by itself on the first visit only, stays closed.
export const returning = () => localStorage.setItem("fightfront.seen-about", "1");

// In the page: window.ffMatch(picture), the share of the canvas's pixels
// that show `picture` (one of nativePictures').
export const matchSource = `window.ffMatch = function (e) {
  const c = document.getElementById("screen");
  if (!c) return 0;
  const d = c.getContext("2d").getImageData(0, 0, 320, 200).data;
  const idx = atob(e.idx);
  let same = 0;
  for (let p = 0; p < 64000; p++) {
    const k = idx.charCodeAt(p) * 3;
    if (d[4 * p] === e.pal[k] && d[4 * p + 1] === e.pal[k + 1] && d[4 * p + 2] === e.pal[k + 2]) same++;
  }
  return same / 64000;
};`;

// An 8-bit indexed PNG: { width, height, palette, pixels }; null when it is
// not one, or uses a row filter other than none and up.
export function readPng(b) {
  if (!b.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) return null;
  let at = 8, width = 0, height = 0, palette = null;
  const idat = [];
  while (at + 12 <= b.length) {
    const n = b.readUInt32BE(at), type = b.toString("latin1", at + 4, at + 8), body = b.subarray(at + 8, at + 8 + n);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) return null;
    } else if (type === "PLTE") palette = [...body];
    else if (type === "IDAT") idat.push(body);
    at += 12 + n;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const pixels = Buffer.alloc(width * height);
  for (let y = 0; y < height; y++) {
    const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const filter = raw[y * (width + 1)];
    if (filter === 0) row.copy(pixels, y * width);
    else if (filter === 2 && y > 0) for (let x = 0; x < width; x++) pixels[y * width + x] = (row[x] + pixels[(y - 1) * width + x]) & 255;
    else return null;
  }
  return { width, height, palette, pixels };
}
