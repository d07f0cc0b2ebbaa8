// node make-site.mjs SITE PACK_DIR MODULE_DIR PAGE_FILE... -- SCRIPT_PART...:
// writes the site.
//   SITE/data.pack   every file of PACK_DIR in one: a little-endian 32-bit
//                    length, a JSON list of [name, bytes], then the files'
//                    bytes in that order
//   SITE/<module>    the page's module from MODULE_DIR
//   SITE/<page>      the page's own files
//   SITE/page.js     the script parts in the order given, in one function
//                    scope
// Scripts are minified by terser (Debian's node-terser: emscripten's own
// closure pass needs a compiler Debian does not have), and beside each file
// is its gzip by zopfli (Debian's zopfli: a gzip stream that any browser
// inflates, a sixth smaller than zlib's level 9 on the pack), which the
// server sends to browsers that take it. Files of an earlier build that are
// not written again are removed.
import { execFile } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { basename, join } from "node:path";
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
async function put(name, bytes) {
  if (name.endsWith(".js")) {
    const out = await minify(bytes.toString("utf8"), { compress: true, mangle: true });
    bytes = Buffer.from(out.code);
  }
  const path = join(site, name);
  writeFileSync(path, bytes);
  zipped.push(promisify(execFile)("zopfli", ["-c", path], { encoding: "buffer", maxBuffer: 1 << 26 }).then(({ stdout }) => {
    if (!gunzipSync(stdout).equals(bytes)) throw new Error(name + ": zopfli's gzip does not give the file back");
    writeFileSync(path + ".gz", stdout);
  }));
  written.add(name).add(name + ".gz");
}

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
for (const f of pageFiles) await put(basename(f), readFileSync(f));
const script = scriptParts.map((f) => readFileSync(f, "utf8")).join("\n");
await put("page.js", Buffer.from('"use strict";\n(function () {\n' + script + "\n})();\n"));
try {
  await Promise.all(zipped);
} catch (e) {
  console.error("make-site: " + (e.code === "ENOENT" ? "zopfli is missing (Debian: apt-get install zopfli; scripts/setup.sh does)" : e.message));
  process.exit(1);
}

for (const n of readdirSync(site)) if (!written.has(n)) rmSync(join(site, n), { recursive: true });
