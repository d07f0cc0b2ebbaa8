// The browser the page's tests drive: FIGHTFRONT_CHROMIUM, or chromium (or
// chromium-browser) on PATH. chromiumOrSkip() gives its path, or ends the
// test with exit code 77 (skipped) when there is none.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";

function onPath(name) {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    const p = join(dir, name);
    try {
      accessSync(p, constants.X_OK);
      return p;
    } catch {}
  }
  return null;
}

export function chromiumOrSkip() {
  const path = process.env.FIGHTFRONT_CHROMIUM || onPath("chromium") || onPath("chromium-browser");
  if (!path) {
    console.log("no Chromium (set FIGHTFRONT_CHROMIUM or put chromium on PATH): skipped");
    process.exit(77);
  }
  return path;
}
