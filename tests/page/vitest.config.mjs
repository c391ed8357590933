// Browser tests of the built page: Node environment, files side by side as
// the cores allow (TIDRA_BROWSER_WORKERS sets how many). Run from page/:
//   npx vitest run --config ../tests/page/vitest.config.mjs
import { availableParallelism } from "node:os";

const workers = Number(process.env.TIDRA_BROWSER_WORKERS) || Math.max(1, Math.floor(availableParallelism() / 4));

export default {
  test: {
    root: import.meta.dirname,
    include: ["**/*.test.ts"],
    environment: "node",
    globalSetup: ["./globalSetup.ts"],
    // Each file drives a Chromium of its own against a server of its own, so
    // files run side by side: one for every four cores (at least one).
    fileParallelism: workers > 1,
    maxWorkers: workers,
    // Generous: the suite shares a small machine with other builds.
    testTimeout: 120_000,
    expect: { poll: { timeout: 30_000, interval: 50 } },
    hookTimeout: 180_000,
  },
};
