// ---- Screenshots: the picture at the 4:3 size it is shown ---------------
// The program hands over its display (320 x 200 colour numbers and the 256
// colours' 8-bit levels); the page scales it nearest-neighbour to 4:3, at
// the size the canvas is shown in device pixels or 1280 x 960, whichever
// is larger (no pixel of the picture is lost), and saves it as an indexed
// PNG deflated by the browser's CompressionStream (zlib's format, which
// PNG's data wants).
const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(bytes, c = 0xffffffff) {
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return c;
}
function pngChunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  view.setUint32(8 + data.length, (crc32(out.subarray(4, 8 + data.length)) ^ 0xffffffff) >>> 0);
  return out;
}
// zlib's stream of `raw`: the browser's deflate, or stored blocks where it
// has no CompressionStream.
async function zlibStream(raw) {
  if (window.CompressionStream) {
    const s = new Blob([raw]).stream().pipeThrough(new CompressionStream("deflate"));
    return new Uint8Array(await new Response(s).arrayBuffer());
  }
  const blocks = Math.max(1, Math.ceil(raw.length / 65535));
  const out = new Uint8Array(2 + raw.length + 5 * blocks + 4);
  out.set([0x78, 0x01]);
  let at = 2;
  for (let i = 0; i < blocks; i++) {
    const part = raw.subarray(i * 65535, (i + 1) * 65535);
    out.set([i === blocks - 1 ? 1 : 0, part.length & 255, part.length >> 8, ~part.length & 255, (~part.length >> 8) & 255], at);
    out.set(part, at + 5);
    at += 5 + part.length;
  }
  let a = 1, b = 0;
  for (const v of raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  new DataView(out.buffer).setUint32(at, ((b << 16) | a) >>> 0);
  return out;
}
// The w x h indexed PNG of `pixels` (320 x 200) scaled nearest-neighbour.
// A row the same as the one above is filtered "up": all zeros.
async function scaledPng(pixels, rgb, w, h) {
  const raw = new Uint8Array(h * (w + 1));
  let last = -1;
  for (let y = 0; y < h; y++) {
    const sy = Math.floor((y * 200) / h);
    const row = y * (w + 1);
    if (sy === last) {
      raw[row] = 2;
      continue;
    }
    last = sy;
    for (let x = 0; x < w; x++) raw[row + 1 + x] = pixels[sy * 320 + Math.floor((x * 320) / w)];
  }
  const head = new Uint8Array(13);
  const view = new DataView(head.buffer);
  view.setUint32(0, w);
  view.setUint32(4, h);
  head.set([8, 3, 0, 0, 0], 8);  // 8-bit colour numbers, deflate, no interlace
  const parts = [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), pngChunk("IHDR", head),
    pngChunk("PLTE", rgb), pngChunk("IDAT", await zlibStream(raw)), pngChunk("IEND", new Uint8Array(0))];
  return new Blob(parts, { type: "image/png" });
}
function shownSize() {
  const dpr = window.devicePixelRatio || 1;
  const w = Math.max(1280, Math.round(canvas.getBoundingClientRect().width * dpr));
  return [w, Math.round((w * 3) / 4)];
}
// The program's host calls this with its memory's display: copied at once,
// as the program goes on.
function saveScreenshot(M, pixelsAt, rgbAt) {
  const pixels = M.HEAPU8.slice(pixelsAt, pixelsAt + 64000);
  const rgb = M.HEAPU8.slice(rgbAt, rgbAt + 768);
  const [w, h] = shownSize();
  scaledPng(pixels, rgb, w, h).then((png) => download(png, "screenshot-" + stamp() + ".png", "image/png"),
    (e) => console.warn("fightfront: cannot save the screenshot: " + e));
}
