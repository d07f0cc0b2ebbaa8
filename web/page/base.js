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
// The page's script is these parts in order, joined into one function
// scope by web/make-site.mjs (page.js of the site): base, picture, sound,
// keys, pads, touch, round, start (web/CMakeLists.txt lists them). Each
// uses what the parts before it declare.
const $ = (id) => document.getElementById(id);
const canvas = $("screen");
const stage = $("stage");
const context = canvas.getContext("2d", { alpha: false });
let picture = null;  // the program's picture as ImageData over its memory
const query = new URLSearchParams(location.search);

// ---- Loading: module, factory script and data pack at once -------------
function fetchOk(url) {
  return fetch(url).then((r) => {
    if (!r.ok) throw new Error(url + ": " + r.status + " " + r.statusText);
    return r;
  });
}
const compiled = WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(fetchOk("fightfront.wasm"))
  : fetchOk("fightfront.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
// data.pack: a 32-bit little-endian length, a JSON list of [name, bytes],
// then the files (web/make-site.mjs).
const pack = fetchOk("data.pack")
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
const factory = loadScript("fightfront.js").then(() => window.createFightfront);
