// node make-site.mjs SITE PACK_DIR MODULE_DIR PAGE_FILE... -- SCRIPT_PART...:
// writes the site.
//   SITE/data.pack   every file of PACK_DIR in one: a little-endian 32-bit
//                    length, a JSON list of [name, bytes], then the files'
//                    bytes in that order
//   SITE/<module>    the page's module from MODULE_DIR
//   SITE/<page>      the page's own files (index.html, sw.js, the icons)
//   SITE/page.js     the script parts in the order given, in one function
//                    scope
//   SITE/manifest.webmanifest  the web app manifest, naming the icons
//   SITE/_headers    the caching rules below, for servers that read such a
//                    file (Netlify's and Cloudflare Pages' format)
// Every file but index.html and sw.js is named by its content: NAME.HASH.EXT,
// HASH the first 10 hex digits of its SHA-256, so that a server may let
// browsers keep it for a year unasked (web/serve.mjs does); the references
// to them are rewritten: index.html's src and href attributes, the names in
// page.js's siteFiles and sw.js's list of files to keep offline. index.html
// and sw.js keep their names and are revalidated on every visit.
// Scripts are minified by terser (Debian's node-terser: emscripten's own
// closure pass needs a compiler Debian does not have), and beside each file
// is its gzip by zopfli (Debian's zopfli: a gzip stream that any browser
// inflates, a sixth smaller than zlib's level 9 on the pack), where smaller,
// which the server sends to browsers that take it. Files of an earlier build that are
// not written again are removed.
import { execFile } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename, join } from "node:path";
import { createHash } from "node:crypto";
import { promisify } from "node:util";
import { gunzipSync } from "node:zlib";

const [site, packDir, moduleDir, ...rest] = process.argv.slice(2);
const cut = rest.indexOf("--");
const pageFiles = cut < 0 ? rest : rest.slice(0, cut);
const scriptParts = cut < 0 ? [] : rest.slice(cut + 1);
let minify;
try {
  // Found through NODE_PATH (scripts/web.sh names Debian's folder of Node modules).
  ({ minify } = createRequire(import.meta.url)("terser"));
} catch (e) {
  console.error("make-site: terser is missing (Debian: apt-get install node-terser; scripts/setup.sh does)");
  process.exit(1);
}
mkdirSync(site, { recursive: true });
const written = new Set();
const zipped = [];
const siteName = new Map();  // a file's own name -> its name in the site
function fail(message) {
  console.error("make-site: " + message);
  process.exit(1);
}
// Writes NAME (minified if a script) and its gzip; under its hashed name
// unless `fixed`. Returns the name it has in the site.
async function put(name, bytes, fixed = false) {
  if (name.endsWith(".js")) {
    const out = await minify(bytes.toString("utf8"), { compress: true, mangle: true });
    bytes = Buffer.from(out.code);
  }
  const dot = name.lastIndexOf(".");
  const hash = createHash("sha256").update(bytes).digest("hex").slice(0, 10);
  const as = fixed ? name : name.slice(0, dot) + "." + hash + name.slice(dot);
  siteName.set(name, as);
  const path = join(site, as);
  writeFileSync(path, bytes);
  zipped.push(promisify(execFile)("zopfli", ["-c", path], { encoding: "buffer", maxBuffer: 1 << 26 }).then(({ stdout }) => {
    if (!gunzipSync(stdout).equals(bytes)) throw new Error(as + ": zopfli's gzip does not give the file back");
    if (stdout.length >= bytes.length) return;  // PNG files hardly shrink
    writeFileSync(path + ".gz", stdout);
    written.add(as + ".gz");
  }));
  written.add(as);
  return as;
}
// Replaces the JSON value between two `/*MARK*/` comments in `text` by
// `make(value)`, once.
function fillIn(text, mark, make, file) {
  const parts = text.split("/*" + mark + "*/");
  if (parts.length !== 3) fail(file + ": no single /*" + mark + "*/ ... /*" + mark + "*/ to fill in");
  let value;
  try {
    value = JSON.parse(parts[1]);
  } catch (e) {
    fail(file + ": /*" + mark + "*/ holds no JSON: " + e.message);
  }
  return parts[0] + JSON.stringify(make(value)) + parts[2];
}
const hashedName = (name, file) => siteName.get(name) || fail(file + " names " + name + ", which the site does not have");

// Largest first, then by name: pictures of one shape (the 106 x 168
// portraits SUPERa..k, KEY1..3, the two boards) lie side by side, within
// the compressor's 32 KiB window of each other (a thirtieth smaller than
// sorted by name alone).
const names = readdirSync(packDir).filter((n) => statSync(join(packDir, n)).isFile()).sort();
const sizes = new Map(names.map((n) => [n, statSync(join(packDir, n)).size]));
names.sort((a, b) => sizes.get(b) - sizes.get(a) || (a < b ? -1 : a > b ? 1 : 0));
const files = names.map((n) => readFileSync(join(packDir, n)));
const index = Buffer.from(JSON.stringify(names.map((n, i) => [n, files[i].length])));
const head = Buffer.alloc(4);
head.writeUInt32LE(index.length);
await put("data.pack", Buffer.concat([head, index, ...files]));

for (const m of ["fightfront.js", "fightfront.wasm"]) await put(m, readFileSync(join(moduleDir, m)));
const pageFile = (n) => pageFiles.find((f) => basename(f) === n) || fail("no " + n + " among the page's files");
for (const f of pageFiles) if (f.endsWith(".png")) await put(basename(f), readFileSync(f));

// The manifest: what the page is when installed as an app.
const icon = (n, sizes, purpose) => ({ src: hashedName(n, "the manifest"), sizes, type: "image/png", ...(purpose ? { purpose } : {}) });
const manifest = {
  name: "fightfront",
  short_name: "fightfront",
  description: "The front end of an early-1990s DOS fighting game: menus, character selection and set-up, up to the hand-off to the fight program.",
  start_url: ".",
  scope: ".",
  display: "standalone",
  background_color: "#000000",
  theme_color: "#181818",
  icons: [icon("icon-192.png", "192x192"), icon("icon-512.png", "512x512"), icon("icon-maskable.png", "512x512", "maskable")],
};
await put("manifest.webmanifest", Buffer.from(JSON.stringify(manifest)));

const script = scriptParts.map((f) => readFileSync(f, "utf8")).join("\n");
const needed = new Set();  // the files a visit loads, by their names in the site
const filled = fillIn(script, "site-files", (names) => Object.fromEntries(Object.keys(names).map((n) => {
  needed.add(hashedName(n, "page.js"));
  return [n, hashedName(n, "page.js")];
})), "page.js");
await put("page.js", Buffer.from('"use strict";\n(function () {\n' + filled + "\n})();\n"));

// index.html: every local src and href by its name in the site.
const html = readFileSync(pageFile("index.html"), "utf8").replace(/\b(src|href)="([^"#:]+)"/g, (all, attribute, name) => {
  if (name !== "manifest.webmanifest") needed.add(hashedName(name, "index.html"));  // read only to install
  return attribute + '="' + hashedName(name, "index.html") + '"';
});
await put("index.html", Buffer.from(html), true);

// sw.js: the files a visit loads, kept for offline use ("./" is
// index.html), in a cache named by their names, so that every build has
// its own.
const offline = ["./", ...[...needed].sort()];
const version = createHash("sha256").update(offline.join(" ") + readFileSync(join(site, "index.html"))).digest("hex").slice(0, 10);
let worker = fillIn(readFileSync(pageFile("sw.js"), "utf8"), "offline-files", () => offline, "sw.js");
worker = fillIn(worker, "version", () => version, "sw.js");
await put("sw.js", Buffer.from(worker), true);

// _headers: the hashed files kept for a year unasked, the rest revalidated.
const headers = [];
for (const name of [...siteName.values()].sort()) {
  const cache = name === "index.html" || name === "sw.js" ? "no-cache" : "public, max-age=31536000, immutable";
  headers.push("/" + name, "  Cache-Control: " + cache);
}
headers.push("/", "  Cache-Control: no-cache");
writeFileSync(join(site, "_headers"), headers.join("\n") + "\n");
written.add("_headers");

try {
  await Promise.all(zipped);
} catch (e) {
  fail(e.code === "ENOENT" ? "zopfli is missing (Debian: apt-get install zopfli; scripts/setup.sh does)" : e.message);
}

for (const n of readdirSync(site)) if (!written.has(n)) rmSync(join(site, n), { recursive: true });
