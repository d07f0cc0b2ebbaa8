// node make-site.mjs SITE PACK_DIR MODULE_DIR PAGE_FILE...: writes the site.
//   SITE/data.pack   every file of PACK_DIR in one: a little-endian 32-bit
//                    length, a JSON list of [name, bytes], then the files'
//                    bytes in that order
//   SITE/<module>    the page's module and the record reader from MODULE_DIR
//   SITE/<page>      the page's own files
// and beside each file its gzip (level 9), which the server sends to
// browsers that take it. Files of an earlier build that are not written
// again are removed.
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { gzipSync } from "node:zlib";

const [site, packDir, moduleDir, ...pageFiles] = process.argv.slice(2);
mkdirSync(site, { recursive: true });
const written = new Set();
function put(name, bytes) {
  writeFileSync(join(site, name), bytes);
  writeFileSync(join(site, name + ".gz"), gzipSync(bytes, { level: 9 }));
  written.add(name).add(name + ".gz");
}

// Sorted by name, so that pictures alike (SUPERa..k) lie side by side for
// the compressor.
const names = readdirSync(packDir).filter((n) => statSync(join(packDir, n)).isFile()).sort();
const files = names.map((n) => readFileSync(join(packDir, n)));
const index = Buffer.from(JSON.stringify(names.map((n, i) => [n, files[i].length])));
const head = Buffer.alloc(4);
head.writeUInt32LE(index.length);
put("data.pack", Buffer.concat([head, index, ...files]));

for (const m of ["fightfront.js", "fightfront.wasm", "fightfront-record.js", "fightfront-record.wasm"])
  put(m, readFileSync(join(moduleDir, m)));
for (const f of pageFiles) put(basename(f), readFileSync(f));

for (const n of readdirSync(site)) if (!written.has(n)) rmSync(join(site, n), { recursive: true });
