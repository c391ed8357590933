// Runs `npm ci` in the page directory only when page/node_modules does not
// match page/package-lock.json, and touches the stamp file when it installed
// (or when the stamp is missing), so the page build reruns only after a real
// install. Other work uses page/node_modules live: never reinstall needlessly.
// Usage: node npm-ci-if-needed.mjs <page-dir> <stamp-file>
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [pageDir, stamp] = process.argv.slice(2);
if (!pageDir || !stamp) {
  console.error("usage: npm-ci-if-needed.mjs <page-dir> <stamp-file>");
  process.exit(2);
}

function readPackages(file) {
  try {
    return JSON.parse(readFileSync(file, "utf8")).packages ?? null;
  } catch {
    return null;
  }
}

// npm keeps a copy of the installed tree in node_modules/.package-lock.json.
// Optional packages for other platforms are listed in the lockfile but not installed.
function installMatchesLock() {
  const locked = readPackages(join(pageDir, "package-lock.json"));
  const installed = readPackages(join(pageDir, "node_modules", ".package-lock.json"));
  if (!locked || !installed) return false;
  for (const [path, entry] of Object.entries(locked)) {
    if (path === "") continue;
    const got = installed[path];
    if (!got) {
      if (entry.optional) continue;
      return false;
    }
    if (got.version !== entry.version) return false;
  }
  for (const path of Object.keys(installed)) {
    if (!(path in locked)) return false;
  }
  return true;
}

if (installMatchesLock()) {
  if (!existsSync(stamp)) writeFileSync(stamp, "");
} else {
  console.log(`npm ci in ${pageDir}`);
  execFileSync("npm", ["ci", "--no-audit", "--no-fund"], { cwd: pageDir, stdio: "inherit" });
  writeFileSync(stamp, "");
}
