// The glass panel's frosted look: the panel shows the background blurred and
// tinted from a layer drawn once, not through a live backdrop filter. Each
// theme and mode is compared, pixel by pixel, with the same page drawn the
// way the look is defined: the panel tinted and blurring its backdrop live.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { listJson, useBrowser } from "./harness";

const harness = useBrowser();

const THEMES = ["glass", "midnight", "emerald", "sunset", "lavender"] as const;
const MODES = ["light", "dark"] as const;

/**
 * How far a pixel may differ (0-255 per channel), and the share of pixels that
 * may differ by more than a quarter of that: the glass itself differs by at
 * most 2; a few pixels of the icons' edges are smoothed differently over a
 * layer with a live filter. The accent blobs are dithered gradients: the
 * backdrop shows their dithering as drawn, the live reference blurs it away,
 * so up to 1 % of the pixels (0.7 % at 900 px wide) come out a level or two
 * further apart.
 */
const MAX_CHANNEL_DIFFERENCE = 12;
const MAX_SHARE_OVER_QUARTER = 0.01;

/**
 * Turns the page into the reference: the panel's own tint and edge line,
 * blurring its backdrop live. The new-task bar's own blur is left out of the
 * reference: under the panel's live filter, Chromium lets the bar's filter
 * see only the panel's tint (the panel is its backdrop root) and so draws that
 * tint twice under the bar, where WebKitGTK, the engine the app ships with,
 * shows the panel through the bar as it is.
 */
function drawReference(page: Page): Promise<void> {
  return page.evaluate(() => {
    const panel = document.querySelector("header")?.parentElement;
    const layer = document.querySelector(".glass-backdrop")?.parentElement;
    const highlight = panel?.querySelector(":scope > .h-28");
    if (!panel || !layer || !highlight) throw new Error("the panel, its backdrop layer or its highlight is missing");
    const edge = [
      "shadow-[inset_0_1px_0_rgba(255,255,255,0.28)]",
      "dark:shadow-[inset_0_1px_0_rgba(255,255,255,0.08)]",
    ];
    highlight.classList.remove(...edge);
    panel.classList.add("bg-white/12", "dark:bg-black/16", ...edge);
    panel.style.backdropFilter = "blur(28px)";
    layer.style.display = "none";
    const bar = document.getElementById("main-todo-input")?.closest("form")?.parentElement;
    if (!bar) throw new Error("the new-task bar is missing");
    bar.style.backdropFilter = "none";
  });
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
    async ([first, second, limit]) => {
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
      let overQuarter = 0;
      let worst = { x: 0, y: 0 };
      for (let i = 0; i < x.data.length; i += 4) {
        const d = Math.max(
          Math.abs(x.data[i]! - y.data[i]!),
          Math.abs(x.data[i + 1]! - y.data[i + 1]!),
          Math.abs(x.data[i + 2]! - y.data[i + 2]!),
        );
        if (d > limit / 4) overQuarter += 1;
        if (d > max) {
          max = d;
          worst = { x: (i / 4) % x.width, y: Math.floor(i / 4 / x.width) };
        }
      }
      return { max, shareOverQuarter: overQuarter / (x.width * x.height), worst };
    },
    [a.toString("base64"), b.toString("base64"), MAX_CHANNEL_DIFFERENCE] as const,
  );
}

async function expectSameLook(page: Page): Promise<void> {
  const drawn = await stillScreenshot(page);
  await drawReference(page);
  const reference = await stillScreenshot(page);
  const difference = await compare(page, drawn, reference);
  expect(difference.max, JSON.stringify(difference)).toBeLessThanOrEqual(MAX_CHANNEL_DIFFERENCE);
  expect(difference.shareOverQuarter, JSON.stringify(difference)).toBeLessThanOrEqual(MAX_SHARE_OVER_QUARTER);
}

describe("the glass panel looks as a live 28 px backdrop blur would draw it", () => {
  test.each(THEMES.flatMap((theme) => MODES.map((mode) => [theme, mode] as const)))(
    "%s in %s mode",
    async (theme, mode) => {
      const page = await harness.open({ storage: { "app-theme": theme, "theme-mode": mode } });
      await expectSameLook(page);
      await page.context().close();
    },
  );

  test("scrolled to the middle of a long list, at a wider window", async () => {
    const tasks = Array.from({ length: 80 }, (_, i) => ({ id: String(i + 1), text: `Task ${i + 1}` }));
    const page = await harness.open({ width: 900, storage: { "tidra-todos": listJson(tasks), "theme-mode": "light" } });
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight / 2));
    await expectSameLook(page);
    await page.context().close();
  });
});
