// What the Chromium tests share: the browser to drive, and their checks.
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

// Chromium's program: FIGHTFRONT_CHROMIUM, or chromium on PATH; without
// one the test is skipped (exit code 77).
export function chromiumOrSkip() {
  const path = process.env.FIGHTFRONT_CHROMIUM || onPath("chromium") || onPath("chromium-browser");
  if (!path) {
    console.log("no Chromium (set FIGHTFRONT_CHROMIUM or put chromium on PATH): skipped");
    process.exit(77);
  }
  return path;
}

// check(ok, what) notes a failure; failures() says how many there were.
let failed = 0;
export function check(ok, what) {
  if (!ok) {
    failed++;
    console.error("FAIL " + what);
  }
}
export const failures = () => failed;
