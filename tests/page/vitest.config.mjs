// Browser tests of the built page: Node environment, one file at a time
// (each drives a Chromium and a server of its own, so TIDRA_BROWSER_WORKERS=N
// runs N side by side). Run from page/:
//   npx vitest run --config ../tests/page/vitest.config.mjs
const workers = Number(process.env.TIDRA_BROWSER_WORKERS) || 1;

export default {
  test: {
    root: import.meta.dirname,
    include: ["**/*.test.ts"],
    environment: "node",
    globalSetup: ["./globalSetup.ts"],
    fileParallelism: workers > 1,
    maxWorkers: workers,
    // Generous: the suite shares a small machine with other builds.
    testTimeout: 120_000,
    expect: { poll: { timeout: 30_000, interval: 50 } },
    hookTimeout: 180_000,
  },
};
