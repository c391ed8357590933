// The accent blobs are drawn as gradients that follow their blur. Each theme
// and mode is compared, pixel by pixel, with the same page drawing the blobs
// the way the look is defined: rounded boxes of the accent colour under a
// blur filter. Both places they show are compared: the glass panel's backdrop
// (blurred 28 px more) and the fixed background behind it.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { useBrowser } from "./harness";

const harness = useBrowser();

const THEMES = ["glass", "midnight", "emerald", "sunset", "lavender"] as const;
const MODES = ["light", "dark"] as const;

/**
 * How far a pixel may differ (0-255 per channel), and how far a channel may
 * differ on average over the window. The gradients are within 1 % of the
 * blobs' fill of the exact blur at this window size, a fraction of a level.
 * The rest is rounding in 8 bits: measured alone against the exact Gaussian,
 * each blob's blur filter is off by up to 1.4 levels and its gradient (with
 * its dithering) by up to 1.1, and three blobs and the glass's tint are laid
 * over each other. A wrong shape or strength would move whole regions one way
 * and show in the mean.
 */
const MAX_CHANNEL_DIFFERENCE = 3;
const MAX_MEAN_SHIFT = 0.5;

/** The blobs as defined, in percent of the window; blur px. */
const REFERENCE_BLOBS = [
  { style: "top:-18%;left:-8%;width:46%;height:46%", fill: 12, blur: 120 },
  { style: "right:-8%;bottom:-16%;width:44%;height:44%", fill: 10, blur: 120 },
  { style: "top:42%;left:62%;width:28%;height:28%", fill: 6, blur: 100 },
];

/**
 * Replaces every drawing of the blobs with rounded boxes under a live blur
 * filter. A blur is linear, so the fill's opacity may be laid on after it: a
 * box of the full accent colour, blurred, at the fill's opacity. Blurring the
 * faint fill itself loses up to 4 levels more to the filter's 8-bit steps.
 */
function drawReference(page: Page): Promise<void> {
  return page.evaluate((blobs) => {
    const layers = [...document.querySelectorAll<HTMLElement>("[data-blobs]")];
    if (layers.length !== 2)
      throw new Error(`expected the background's and the backdrop's blobs, found ${layers.length}`);
    for (const layer of layers) {
      const extraBlur = layer.closest(".glass-backdrop") ? 28 : 0;
      layer.style.backgroundImage = "none";
      for (const blob of blobs) {
        const box = document.createElement("div");
        box.style.cssText =
          `position:absolute;${blob.style};border-radius:9999px;` +
          `background-color:var(--color-accent);opacity:${blob.fill}%;` +
          `filter:blur(${Math.hypot(blob.blur, extraBlur)}px)`;
        layer.append(box);
      }
    }
  }, REFERENCE_BLOBS);
}

/** Two frames, so a style change has been painted. */
const painted = (page: Page) =>
  page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

/** A screenshot once two in a row agree: every motion and transition has come to rest. */
async function stillScreenshot(page: Page): Promise<Buffer> {
  const deadline = Date.now() + 60_000;
  let last = await page.screenshot();
  for (;;) {
    await painted(page);
    const next = await page.screenshot();
    if (next.equals(last)) return next;
    if (Date.now() > deadline) throw new Error("the page did not come to rest within 60 s");
    last = next;
  }
}

/** Decodes both screenshots in the page and compares them pixel by pixel. */
function compare(page: Page, a: Buffer, b: Buffer) {
  return page.evaluate(
    async ([first, second]) => {
      const pixels = async (base64: string) => {
        const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        if (!context) throw new Error("no 2D context");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [x, y] = [await pixels(first), await pixels(second)];
      if (x.width !== y.width || x.height !== y.height) throw new Error("the screenshots differ in size");
      let max = 0;
      let worst = { x: 0, y: 0 };
      const sums = [0, 0, 0];
      for (let i = 0; i < x.data.length; i += 4) {
        let d = 0;
        for (let c = 0; c < 3; c++) {
          const signed = x.data[i + c]! - y.data[i + c]!;
          sums[c]! += signed;
          d = Math.max(d, Math.abs(signed));
        }
        if (d > max) {
          max = d;
          worst = { x: (i / 4) % x.width, y: Math.floor(i / 4 / x.width) };
        }
      }
      const meanShift = Math.max(...sums.map((sum) => Math.abs(sum) / (x.width * x.height)));
      return { max, meanShift, worst };
    },
    [a.toString("base64"), b.toString("base64")] as const,
  );
}

async function expectSameBlobs(page: Page): Promise<void> {
  const drawn = await stillScreenshot(page);
  // The fixed background, under the panel's backdrop.
  await page.addStyleTag({ content: ".glass-backdrop { visibility: hidden }" });
  const drawnBehind = await stillScreenshot(page);
  await drawReference(page);
  const referenceBehind = await stillScreenshot(page);
  await page.addStyleTag({ content: ".glass-backdrop { visibility: visible }" });
  const reference = await stillScreenshot(page);
  for (const [what, a, b] of [
    ["through the glass", drawn, reference],
    ["behind the glass", drawnBehind, referenceBehind],
  ] as const) {
    const difference = await compare(page, a, b);
    const report = `${what}: ${JSON.stringify(difference)}`;
    expect(difference.max, report).toBeLessThanOrEqual(MAX_CHANNEL_DIFFERENCE);
    expect(difference.meanShift, report).toBeLessThanOrEqual(MAX_MEAN_SHIFT);
  }
}

describe("the accent blobs look as blurred rounded boxes would draw them", () => {
  test.each(THEMES.flatMap((theme) => MODES.map((mode) => [theme, mode] as const)))(
    "%s in %s mode",
    async (theme, mode) => {
      const page = await harness.open({ storage: { "app-theme": theme, "theme-mode": mode } });
      await expectSameBlobs(page);
    },
  );
});
