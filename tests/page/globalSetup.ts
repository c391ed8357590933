// The browser suites test the page the shell embeds: the build's page-dist
// (unless TIDRA_PAGE_DIST names another build of it), brought up to date
// first through the build's own rule.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { pageDir } from "./browser.mjs";

export default function setup(): void {
  if (process.env.TIDRA_PAGE_DIST) return;
  const build = process.env.TIDRA_BUILD_DIR ?? resolve(pageDir, "../build");
  if (!existsSync(join(build, "CMakeCache.txt"))) {
    throw new Error(`no build in ${build}: run scripts/setup.sh (or set TIDRA_BUILD_DIR)`);
  }
  execFileSync("cmake", ["--build", build, "--target", "tidra_page"], { stdio: "inherit" });
  process.env.TIDRA_PAGE_DIST = join(build, "page-dist");
}
