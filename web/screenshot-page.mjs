// node web/screenshot-page.mjs [SITE [TITLE_PNG [PREVIEW_PNG [PHONE_PNG]]]]:
// the README's pictures of the page (default: build-web/site,
// docs/images/web-page.png, web-preview.png, web-phone.png) in headless
// Chromium: at 1100 x 800 the title menu, and the match preview with its
// panel after a single-play set-up of two players (the browser test's
// keys, ?seed=1995); on a phone's screen (412 x 915, touch) the title with
// the touch controls.
import { execFileSync, spawn } from "node:child_process";
import { join, resolve } from "node:path";
import { webPackage } from "./npm.mjs";

const root = resolve(new URL("..", import.meta.url).pathname);
const site = resolve(process.argv[2] || join(root, "build-web/site"));
const titleOut = resolve(process.argv[3] || join(root, "docs/images/web-page.png"));
const previewOut = resolve(process.argv[4] || join(root, "docs/images/web-preview.png"));
const phoneOut = resolve(process.argv[5] || join(root, "docs/images/web-phone.png"));
// A returning visitor's page: the "about" panel closed.
const returning = () => localStorage.setItem("fightfront.seen-about", "1");
const { chromium } = webPackage(site, "playwright-core");
const server = spawn(process.execPath, [join(root, "web/serve.mjs"), site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((ok) => server.stdout.once("data", (b) => ok(String(b).trim())));
const browser = await chromium.launch({
  executablePath: process.env.FIGHTFRONT_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  await page.addInitScript(returning);
  await page.goto(url + "?seed=1995");
  await page.waitForTimeout(1500);
  await page.screenshot({ path: titleOut });
  for (const k of ["s", "d", "d", "s", "s", "k", "d", "k", "s"]) {
    await page.keyboard.press("Key" + k.toUpperCase());
    await page.waitForTimeout(300);
  }
  await page.waitForTimeout(3000);  // the versus screen
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.phase === "preview", null, { timeout: 15000 });
  await page.waitForTimeout(500);
  await page.screenshot({ path: previewOut });
  const phone = await browser.newContext({ viewport: { width: 412, height: 915 }, isMobile: true, hasTouch: true });
  await phone.addInitScript(returning);
  const small = await phone.newPage();
  await small.goto(url + "?seed=1995");
  await small.tap("#screen");  // a first touch shows the touch controls
  await small.waitForTimeout(1500);
  await small.screenshot({ path: phoneOut });
} finally {
  await browser.close();
  server.kill();
}
