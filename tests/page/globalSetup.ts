// Builds the page for production into a temporary folder (unless the suite
// already did and passed it in TIDRA_PAGE_DIST) for every test file to serve.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pageDir } from "./browser.mjs";

export default function setup(): () => void {
  if (process.env.TIDRA_PAGE_DIST) return () => {};
  const outDir = mkdtempSync(join(tmpdir(), "tidra-page-"));
  execFileSync("npx", ["vite", "build", "--outDir", outDir, "--emptyOutDir", "--logLevel", "warn"], {
    cwd: pageDir,
    stdio: "inherit",
  });
  process.env.TIDRA_PAGE_DIST = outDir;
  return () => rmSync(outDir, { recursive: true, force: true });
}
