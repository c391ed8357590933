// The accent blobs as radial gradients. Each blob is a box with fully rounded
// ends filled with the accent colour and blurred by a Gaussian blur of a
// given standard deviation. A blur filter that large is costly to paint again
// (every theme or mode change did), so the blurred shape is worked out here
// once per window size and drawn as an elliptical radial gradient whose stops
// follow it: within 0.6 % of the fill's strength at 600 × 800 and 3 % at
// 1280 × 720 (a pill's blur is not quite an ellipse, so wide windows drift
// further; see blobGradients.test.ts).

/** A blob, in fractions of the window's width and height. */
export interface Blob {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
  /** The accent colour's opacity, percent. */
  readonly fill: number;
  /** The blur's standard deviation, px. */
  readonly blur: number;
}

export const BLOBS: readonly Blob[] = [
  { left: -0.08, top: -0.18, width: 0.46, height: 0.46, fill: 12, blur: 120 },
  { left: 0.64, top: 0.72, width: 0.44, height: 0.44, fill: 10, blur: 120 },
  { left: 0.62, top: 0.42, width: 0.28, height: 0.28, fill: 6, blur: 100 },
];

/** Abramowitz and Stegun 7.1.26: within 1.5e-7. */
function erf(x: number): number {
  const t = 1 / (1 + 0.3275911 * Math.abs(x));
  const y =
    1 -
    t *
      (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429)))) *
      Math.exp(-x * x);
  return x < 0 ? -y : y;
}

/**
 * The coverage (0 to 1) at (x, y) from the centre of a w × h box with fully
 * rounded ends, blurred with standard deviation `sigma`: the blur across the
 * box's long side is exact (erf), along the short side a sum over the round
 * end's angle.
 */
export function blurredPill(w: number, h: number, sigma: number, x: number, y: number): number {
  if (w > h) [w, h, x, y] = [h, w, y, x];
  const r = w / 2;
  const straight = (h - w) / 2;
  const k = sigma * Math.SQRT2;
  const steps = 48;
  let sum = 0;
  for (let i = 0; i < steps; i++) {
    const angle = ((i + 0.5) / steps - 0.5) * Math.PI;
    const cos = Math.cos(angle);
    const reach = straight + r * cos;
    const dx = x - r * Math.sin(angle);
    sum += Math.exp(-(dx * dx) / (2 * sigma * sigma)) * (erf((y + reach) / k) - erf((y - reach) / k)) * cos;
  }
  return (sum * r * Math.PI) / steps / (2 * sigma * Math.sqrt(2 * Math.PI));
}

/** Stops per gradient: linear steps between them stay well inside the fit's error. */
const STOPS = 16;

/** A blob's gradient in a window: centre and radii px, coverage at evenly spaced stops. */
export interface BlobFit {
  readonly cx: number;
  readonly cy: number;
  readonly rx: number;
  readonly ry: number;
  readonly coverage: readonly number[];
}

/**
 * The blob in a `width` × `height` window, blurred by `extraBlur` more (two
 * Gaussian blurs make one whose deviation is the root of the sum of their
 * squares). The ellipse passes through the points on the two axes where the
 * coverage is half its peak, scaled so that the last stop is transparent;
 * each stop's coverage is the mean of the two axes'.
 */
export function fitBlob(blob: Blob, width: number, height: number, extraBlur: number): BlobFit {
  const w = blob.width * width;
  const h = blob.height * height;
  const sigma = Math.hypot(blob.blur, extraBlur);
  const at = (x: number, y: number) => blurredPill(w, h, sigma, x, y);
  const half = at(0, 0) / 2;
  const reach = (onAxis: (d: number) => number) => {
    let [near, far] = [0, w + h + 4 * sigma];
    for (let i = 0; i < 30; i++) {
      const mid = (near + far) / 2;
      if (onAxis(mid) > half) near = mid;
      else far = mid;
    }
    return near * 3.2;
  };
  const rx = reach((d) => at(d, 0));
  const ry = reach((d) => at(0, d));
  const coverage = Array.from({ length: STOPS }, (_, i) =>
    i === STOPS - 1 ? 0 : (at((i / (STOPS - 1)) * rx, 0) + at(0, (i / (STOPS - 1)) * ry)) / 2,
  );
  return { cx: (blob.left + blob.width / 2) * width, cy: (blob.top + blob.height / 2) * height, rx, ry, coverage };
}

/** The fit as a CSS radial gradient of the accent colour. */
function gradient(blob: Blob, { cx, cy, rx, ry, coverage }: BlobFit): string {
  const stops = coverage.map(
    (c, i) =>
      `color-mix(in srgb,var(--color-accent) ${(c * blob.fill).toFixed(3)}%,transparent) ${((i * 100) / (STOPS - 1)).toFixed(1)}%`,
  );
  return `radial-gradient(${rx.toFixed(1)}px ${ry.toFixed(1)}px at ${cx.toFixed(1)}px ${cy.toFixed(1)}px,${stops.join()})`;
}

/** All three blobs, first drawn last (CSS layers the first image on top). */
export function blobGradients(width: number, height: number, extraBlur: number): string {
  return BLOBS.map((blob) => gradient(blob, fitBlob(blob, width, height, extraBlur)))
    .reverse()
    .join();
}
