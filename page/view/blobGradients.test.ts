import { describe, expect, it } from "vitest";
import { BLOBS, blurredPill, fitBlob, type BlobFit } from "./blobGradients";

/**
 * The blur of a w × h pill at (x, y) from its centre, summed the slow way: a
 * Gaussian weight for every cell (2 px wide unless given) whose centre lies
 * inside the pill.
 */
function summedBlur(w: number, h: number, sigma: number, x: number, y: number, cell = 2): number {
  const r = Math.min(w, h) / 2;
  const [ax, ay] = [w / 2 - r, h / 2 - r];
  let sum = 0;
  for (let u = -w / 2 + cell / 2; u < w / 2; u += cell) {
    for (let v = -h / 2 + cell / 2; v < h / 2; v += cell) {
      const [ox, oy] = [Math.max(Math.abs(u) - ax, 0), Math.max(Math.abs(v) - ay, 0)];
      if (ox * ox + oy * oy > r * r) continue;
      sum += Math.exp(-((x - u) ** 2 + (y - v) ** 2) / (2 * sigma * sigma));
    }
  }
  return (sum * cell * cell) / (2 * Math.PI * sigma * sigma);
}

/** What the radial gradient draws at (x, y) from its centre: the stops joined by straight steps. */
function drawn(fit: BlobFit, x: number, y: number): number {
  const t = Math.hypot(x / fit.rx, y / fit.ry) * (fit.coverage.length - 1);
  const i = Math.floor(t);
  if (i >= fit.coverage.length - 1) return 0;
  return fit.coverage[i]! + (fit.coverage[i + 1]! - fit.coverage[i]!) * (t - i);
}

describe("the blurred pill", () => {
  it.each([
    [276, 368, 120, 0, 0],
    [276, 368, 120, 150, 40],
    [276, 368, 123.2, 0, 260],
    [563, 317, 120, 330, 90],
    [168, 224, 100, 20, 300],
  ])("%s × %s px blurred by %s px, at (%s, %s), is the cells' sum", (w, h, sigma, x, y) => {
    expect(blurredPill(w, h, sigma, x, y)).toBeCloseTo(summedBlur(w, h, sigma, x, y), 3);
  });
});

// Against the slow sum over the whole window, in units of the blob's fill: at
// the sizes a window usually has, under 1 % of it; at 1280 × 720, a wider
// pill, under 3.5 % (there its blur is squarer than an ellipse). Even 3.5 %
// of the strongest fill (12 %) is under one level of 255 for any colour.
describe("each blob's gradient follows its blur", () => {
  it.each([
    [600, 800, 0.01],
    [900, 800, 0.01],
    [1280, 720, 0.035],
  ])("in a %s × %s window, within %s of the fill", (width, height, limit) => {
    for (const blob of BLOBS) {
      for (const extraBlur of [0, 28]) {
        const fit = fitBlob(blob, width, height, extraBlur);
        const [w, h] = [blob.width * width, blob.height * height];
        const sigma = Math.hypot(blob.blur, extraBlur);
        let worst = 0;
        for (let x = fit.cx - width; x <= fit.cx + width; x += width / 12) {
          for (let y = fit.cy - height; y <= fit.cy + height; y += height / 12) {
            const [dx, dy] = [x - fit.cx, y - fit.cy];
            worst = Math.max(worst, Math.abs(drawn(fit, dx, dy) - summedBlur(w, h, sigma, dx, dy, 4)));
          }
        }
        expect(worst, `blob ${BLOBS.indexOf(blob) + 1}, extra blur ${extraBlur}`).toBeLessThan(limit);
      }
    }
  });
});
