// The npm packages that package.json names (playwright-core for the
// browser's scripts), which scripts/web.sh installs into npm/ of its build
// folder, never into the source tree: webPackage(SITE, NAME) loads NAME for
// the site SITE, the build folder's site/.
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";

export function webPackage(site, name) {
  return createRequire(join(dirname(resolve(site)), "npm", "package.json"))(name);
}
