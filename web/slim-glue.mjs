// node slim-glue.mjs GLUE.js OUT.js PAGE_SCRIPT...: writes emscripten's glue of the page's
// module without the members of its runtime objects (FS, MEMFS, TTY, PATH, PATH_FS,
// SYSCALLS) that nothing names, and the Module["FS_..."] aliases the page
// does not use. Emscripten 3.1.6 puts the whole file system in
// one object literal, which the minifier cannot thin out (it keeps every
// property); the page needs only a few of its calls (mkdir, chdir,
// writeFile, readFile) and what the program's system calls reach.
//
// The page's script parts are read for the file system's calls they make
// (M.FS.chdir keeps FS.chdir), so that a call the page adds keeps what it
// calls.
//
// A member stays when its name occurs anywhere else in the file as a name
// (a property access, a variable, a key) or as a whole string (a computed
// access such as FS["open"]). That keeps every member reached through a
// name, and finds the ones that are dead for being named by nothing but
// themselves (or by other dead members: repeated until nothing more goes).
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";

const [file, outFile, ...pageScripts] = process.argv.slice(2);
let acorn;
try {
  acorn = createRequire(import.meta.url)("acorn");  // Debian's node-acorn, which emscripten itself uses
} catch (e) {
  console.error("slim-glue: acorn is missing (Debian: apt-get install node-acorn; emscripten needs it too)");
  process.exit(1);
}
const objects = new Set(["FS", "MEMFS", "TTY", "PATH", "PATH_FS", "SYSCALLS"]);
const before = readFileSync(file, "utf8");

// The Module["FS_createPath"] = FS.createPath style aliases: the page
// reaches the file system through Module.FS only.
let src = before.replace(/Module\["FS_[A-Za-z]+"\]=FS\.[A-Za-z]+;/g, "");

function wordsOf(code) {
  const out = [];
  for (const t of acorn.tokenizer(code, { ecmaVersion: 2022, allowReturnOutsideFunction: true }))
    if (t.type === acorn.tokTypes.name || t.type === acorn.tokTypes.string) out.push([t.start, String(t.value)]);
  return out;
}
// The page reaches the glue through the module's FS (M.FS.readFile, ...).
const pageWords = [...new Set(pageScripts.flatMap((f) => [...readFileSync(f, "utf8").matchAll(/\bFS\.([A-Za-z_$][\w$]*)/g)].map((m) => m[1])))];

// One pass: the members named nowhere but in their own text, as [start, end]
// with the comma before or after them.
function deadMembers(code) {
  const ast = acorn.parse(code, { ecmaVersion: 2022 });
  const found = [];
  (function walk(node) {
    if (!node || typeof node.type !== "string") return;
    if (node.type === "VariableDeclarator" && node.id.type === "Identifier" && objects.has(node.id.name) &&
        node.init && node.init.type === "ObjectExpression") {
      found.push(node.init);
      return;
    }
    for (const key of Object.keys(node)) {
      const v = node[key];
      if (Array.isArray(v)) v.forEach(walk);
      else if (v && typeof v === "object") walk(v);
    }
  })(ast);
  // Every identifier and every string, with where it is (the page's own at
  // -1, outside every member).
  const words = pageWords.map((w) => [-1, w]);
  for (const [at, w] of wordsOf(code)) words.push([at, w]);
  const cuts = [];
  for (const object of found) {
    const props = object.properties;
    props.forEach((p, i) => {
      if (p.type !== "Property" || p.computed) return;
      const name = p.key.type === "Identifier" ? p.key.name : String(p.key.value);
      if (!/^[A-Za-z_$][\w$]*$/.test(name)) return;
      let uses = 0;
      for (const [at, text] of words) if (text === name && (at < p.start || at >= p.end)) uses++;
      if (uses > 0) return;
      // With the comma that joins it to the next member (or the one before,
      // for the last).
      if (i + 1 < props.length) cuts.push([p.start, props[i + 1].start]);
      else if (i > 0) cuts.push([props[i - 1].end, p.end]);
      else cuts.push([p.start, p.end]);
    });
  }
  return cuts;
}

for (;;) {
  const cuts = deadMembers(src);
  if (!cuts.length) break;
  // Neighbours both dead share no text, since each cut ends where the next
  // member begins; the last member's cut starts at the end of the one
  // before it, which then is kept or cut from its own start.
  cuts.sort((a, b) => b[0] - a[0]);
  let end = Infinity;
  for (const [s, e] of cuts) {
    if (e > end) continue;  // overlaps a cut already made
    src = src.slice(0, s) + src.slice(e);
    end = s;
  }
}
acorn.parse(src, { ecmaVersion: 2022 });  // still a script
writeFileSync(outFile, src);
