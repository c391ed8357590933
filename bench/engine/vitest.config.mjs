// Benchmarks of the task engine, run from page/ (see bench/README.md):
// *.bench.ts are timed with Vitest bench, *.measure.ts print memory figures.
export default {
  test: {
    include: ["**/*.measure.ts"],
    testTimeout: 600_000,
    benchmark: { include: ["**/*.bench.ts"] },
  },
};
