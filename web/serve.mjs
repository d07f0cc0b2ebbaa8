// node serve.mjs SITE [PORT]: serves the site on 127.0.0.1 (port 8080 by
// default; 0 takes a free one), gzipped to browsers that take it (the .gz
// files beside the others). Prints the address once it listens.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const [site, port = "8080"] = process.argv.slice(2);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".pack": "application/octet-stream",
};

const server = createServer(async (req, res) => {
  const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
  const name = normalize(path === "/" ? "/index.html" : path);
  const type = types[extname(name)];
  if (name.includes("..") || !type) {
    res.writeHead(404).end();
    return;
  }
  const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
  try {
    const body = await readFile(join(site, name + (gzip ? ".gz" : "")));
    res.writeHead(200, {
      "Content-Type": type,
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
      ...(gzip ? { "Content-Encoding": "gzip", Vary: "Accept-Encoding" } : {}),
    });
    res.end(req.method === "HEAD" ? undefined : body);
  } catch {
    res.writeHead(404).end();
  }
});
server.listen(Number(port), "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
