// The page around the program: it fetches the module and the data pack,
// runs the program (fightfront.js, built from the same sources as the
// native program) with this page as its host, shows its picture, gives it
// the keys and plays its sound; after the hand-off it runs the module's
// record reader and match preview on the state file: the panel shows the
// set-up in words and offers the files, the canvas the preview, and a key
// or the preview's pause brings the title back.
//
// The program takes what this page queues at its service points
// (source/host/web.cpp, source/sound/audio_web.cpp): nothing here calls
// into it while it waits.
//
// The page's script is these parts, joined into one function scope by
// web/make-site.mjs (page.js of the site) in the order page_script_parts in
// web/CMakeLists.txt gives; each uses what the parts before it declare.
const $ = (id) => document.getElementById(id);
const canvas = $("screen");
const stage = $("stage");
// Desynchronized: the browser shows the canvas's changes without a frame
// of the whole page each time (at the title, its palette moves about nine
// times a second; without it each change costs the page a commit).
const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
let picture = null;  // the program's picture as ImageData over its memory
const query = new URLSearchParams(location.search);
// localStorage, or nothing where the browser keeps none (storage blocked);
// a value of null takes the key away.
const store = {
  get(key) {
    try {
      return localStorage.getItem("fightfront." + key);
    } catch (e) {
      return null;
    }
  },
  set(key, value) {
    try {
      if (value === null) localStorage.removeItem("fightfront." + key);
      else localStorage.setItem("fightfront." + key, value);
    } catch (e) {}
  },
};

// ---- Loading: module, factory script and data pack at once -------------
// Their names in the site: web/make-site.mjs puts in the hashed names it
// gives the files.
const siteFiles = /*site-files*/ { "fightfront.wasm": "fightfront.wasm", "data.pack": "data.pack", "fightfront.js": "fightfront.js" } /*site-files*/;
function fetchOk(url) {
  return fetch(url).then((r) => {
    if (!r.ok) throw new Error(url + ": " + r.status + " " + r.statusText);
    return r;
  });
}
const compiled = WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(fetchOk(siteFiles["fightfront.wasm"]))
  : fetchOk(siteFiles["fightfront.wasm"]).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
// data.pack: a 32-bit little-endian length, a JSON list of [name, bytes],
// then the files (web/make-site.mjs).
const pack = fetchOk(siteFiles["data.pack"])
  .then((r) => r.arrayBuffer())
  .then((buffer) => {
    const n = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, n)));
    let at = 4 + n;
    return index.map(([name, size]) => {
      const bytes = new Uint8Array(buffer, at, size);
      at += size;
      return [name, bytes];
    });
  });
function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement("script");
    s.src = src;
    s.onload = resolve;
    s.onerror = () => reject(new Error(src + " did not load"));
    document.head.append(s);
  });
}
const factory = loadScript(siteFiles["fightfront.js"]).then(() => window.createFightfront);
