// Browser tests of the page's motion and drag-to-reorder, on the production
// build, files side by side as the cores allow (TIDRA_BROWSER_WORKERS).
// Run from page/:
//   npx vitest run --config ../tests/page-motion/vitest.config.mjs
import { availableParallelism } from "node:os";

const workers = Number(process.env.TIDRA_BROWSER_WORKERS) || Math.max(1, Math.floor(availableParallelism() / 4));

export default {
  test: {
    root: import.meta.dirname,
    include: ["**/*.test.ts"],
    environment: "node",
    globalSetup: ["../page/globalSetup.ts"],
    // Each file drives a Chromium of its own against a server of its own, so
    // files run side by side: one for every four cores (at least one).
    fileParallelism: workers > 1,
    maxWorkers: workers,
    testTimeout: 90_000,
    hookTimeout: 180_000,
  },
};
