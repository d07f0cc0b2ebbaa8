// node serve.mjs SITE [PORT] [--log]: serves the site on 127.0.0.1 (port
// 8080 by default; 0 takes a free one), gzipped to browsers that take it
// (the .gz files beside the others, where there are). Prints the address
// once it listens; with --log, then a line for every response: "served METHOD PATH STATUS BODY
// ALL", BODY the bytes of its body, ALL those of body and headers as sent
// (what the tests and the benchmark count as transferred).
//
// Caching as web/make-site.mjs names the files: a name with its content's
// hash (NAME.HASH.EXT) is kept by browsers for a year unasked; index.html
// and sw.js are revalidated on every visit (no-cache, with an ETag and
// Last-Modified, and 304 Not Modified when the browser's copy is current).
// Only files of the known types are served, and no path that climbs out.
import { createServer } from "node:http";
import { createHash } from "node:crypto";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const args = process.argv.slice(2);
const log = args.includes("--log");
const [site, port = "8080"] = args.filter((a) => a !== "--log");
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".pack": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".ico": "image/x-icon",
};
const hashed = /\.[0-9a-f]{10}\.[a-z]+$/;

// True when the request's validators say its copy is `etag`, or (without
// If-None-Match) not older than `modified`.
function current(req, etag, modified) {
  const match = req.headers["if-none-match"];
  if (match !== undefined) return match.split(",").some((t) => ["*", etag, "W/" + etag].includes(t.trim()));
  const since = Date.parse(req.headers["if-modified-since"] || "");
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

// The request's path, decoded; null for one that is none ("//", a broken
// %-escape), which is refused as an unknown file is.
function pathOf(req) {
  try {
    return decodeURIComponent(new URL(req.url, "http://x").pathname);
  } catch {
    return null;
  }
}

const server = createServer(async (req, res) => {
  const path = pathOf(req);
  const name = path === null ? "" : normalize(path === "/" ? "/index.html" : path);
  const type = types[extname(name)];
  if (log) {
    const before = req.socket.bytesWritten;
    let body = 0;
    const end = res.end;
    res.end = function (chunk, ...rest) {
      if (chunk) body = chunk.length;
      return end.call(this, chunk, ...rest);
    };
    res.on("finish", () => console.log(`served ${req.method} ${path ?? req.url} ${res.statusCode} ${body} ${req.socket.bytesWritten - before}`));
  }
  if (name.includes("..") || !type) {
    res.writeHead(404).end();
    return;
  }
  // The .gz where there is one (make-site.mjs writes none where gzip does
  // not shrink the file).
  const read = async (file) => Promise.all([readFile(file), stat(file)]);
  let gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
  try {
    let body, info;
    try {
      [body, info] = await read(join(site, name + (gzip ? ".gz" : "")));
    } catch (e) {
      if (!gzip || e.code !== "ENOENT") throw e;
      gzip = false;
      [body, info] = await read(join(site, name));
    }
    const etag = '"' + createHash("sha256").update(body).digest("hex").slice(0, 16) + (gzip ? "-gz" : "") + '"';
    const headers = {
      "Cache-Control": hashed.test(name) ? "public, max-age=31536000, immutable" : "no-cache",
      ETag: etag,
      "Last-Modified": info.mtime.toUTCString(),
      Vary: "Accept-Encoding",
    };
    if ((req.method === "GET" || req.method === "HEAD") && current(req, etag, info.mtimeMs)) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, {
      ...headers,
      "Content-Type": type,
      "Content-Length": body.length,
      ...(gzip ? { "Content-Encoding": "gzip" } : {}),
    });
    res.end(req.method === "HEAD" ? undefined : body);
  } catch {
    res.writeHead(404).end();
  }
});
server.listen(Number(port), "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
