// node web/screenshot-page.mjs [SITE [OUT]]: the README's picture of the page
// (default: build-web/site, docs/images/web-page.png), the title menu in
// headless Chromium at 1100 x 800.
import { execFileSync, spawn } from "node:child_process";
import { join, resolve } from "node:path";
import { webPackage } from "./npm.mjs";

const root = resolve(new URL("..", import.meta.url).pathname);
const site = resolve(process.argv[2] || join(root, "build-web/site"));
const out = resolve(process.argv[3] || join(root, "docs/images/web-page.png"));
const { chromium } = webPackage(site, "playwright-core");
const server = spawn(process.execPath, [join(root, "web/serve.mjs"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok) => server.stdout.once("data", (b) => ok(String(b).trim())));
const browser = await chromium.launch({
  executablePath: process.env.FIGHTFRONT_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  await page.goto(url);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  server.kill();
}
