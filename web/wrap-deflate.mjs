// node wrap-deflate.mjs PAKO_DEFLATE_MIN_JS OUT: the Node entry's pre-js,
// giving the PNG writer zlib's deflate (level 6, as libpng uses it).
import { readFileSync, writeFileSync } from "node:fs";

const [pako, out] = process.argv.slice(2);
writeFileSync(out, `Module["deflate"] = (function () {
  var exports = {}, module = { exports: exports };
${readFileSync(pako, "utf8")}
  return function (bytes) { return exports.deflate(bytes, { level: 6 }); };
})();
`);
