// Browser tests of the built page: Node environment, one file at a time (the
// machine has two cores and each file drives its own Chromium). Run from
// page/: npx vitest run --config ../tests/page/vitest.config.mjs
export default {
  test: {
    root: import.meta.dirname,
    include: ["**/*.test.ts"],
    environment: "node",
    globalSetup: ["./globalSetup.ts"],
    fileParallelism: false,
    maxWorkers: 1,
    // Generous: the suite shares a small machine with other builds.
    testTimeout: 120_000,
    expect: { poll: { timeout: 30_000, interval: 50 } },
    hookTimeout: 180_000,
  },
};
