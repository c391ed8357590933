// Launches Debian's Chromium through playwright-core (taken from the page's
// node_modules) headless, with a fresh temporary profile.
import { createRequire } from "node:module";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const pageDir = resolve(dirname(fileURLToPath(import.meta.url)), "../../page");
const requireFromPage = createRequire(resolve(pageDir, "package.json"));
const { chromium } = requireFromPage("playwright-core");

export const CHROMIUM_PATH = process.env.TIDRA_CHROMIUM ?? "/usr/bin/chromium";

export function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
}
