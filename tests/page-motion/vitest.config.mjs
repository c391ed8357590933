// Browser tests of the page's motion and drag-to-reorder, on the production
// build, one file at a time. Run from page/:
//   npx vitest run --config ../tests/page-motion/vitest.config.mjs
export default {
  test: {
    root: import.meta.dirname,
    include: ["**/*.test.ts"],
    environment: "node",
    globalSetup: ["../page/globalSetup.ts"],
    fileParallelism: false,
    maxWorkers: 1,
    testTimeout: 90_000,
    hookTimeout: 180_000,
  },
};
