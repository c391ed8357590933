// Browser tests of the page's motion and drag-to-reorder, on the production
// build, one file at a time (each drives a Chromium and a server of its own, so
// TIDRA_BROWSER_WORKERS=N runs N side by side).
// Run from page/:
//   npx vitest run --config ../tests/page-motion/vitest.config.mjs
const workers = Number(process.env.TIDRA_BROWSER_WORKERS) || 1;

export default {
  test: {
    root: import.meta.dirname,
    include: ["**/*.test.ts"],
    environment: "node",
    globalSetup: ["../page/globalSetup.ts"],
    fileParallelism: workers > 1,
    maxWorkers: workers,
    testTimeout: 90_000,
    hookTimeout: 180_000,
  },
};
