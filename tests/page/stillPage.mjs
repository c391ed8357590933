// Waiting for a page to stop moving, shared by the browser tests and the
// Chromium benchmarks (plain JavaScript, so node runs the benchmarks as they are).

/**
 * Waits until nothing on the page moves: no web animation runs, and the
 * styles that motion writes into elements are the same in two frames in a
 * row. Motion runs every animation without delay, so a still page stays still.
 *
 * @param {import("playwright-core").Page} page
 * @returns {Promise<void>}
 */
export async function waitForStill(page) {
  await page.waitForFunction(
    () => {
      const moving = document.getAnimations().some((animation) => animation.playState === "running");
      const drawn = Array.from(document.querySelectorAll("[style]"), (el) => el.getAttribute("style")).join("\n");
      const still = !moving && drawn === window.__tidraLastDrawn;
      window.__tidraLastDrawn = moving ? undefined : drawn;
      return still;
    },
    undefined,
    { polling: "raf" },
  );
}
