// The spring presets checked against an independent integration of the spring
// equation  x'' = (−k (x − T) − c x') / m  with the rest rule: done once the
// speed is at most the rest speed and the distance at most the rest distance.
import { describe, expect, it } from "vitest";
import { spring } from "motion";
import { checkSpring, offsetSpring, scaleSpring, snapBackSpring, type SpringPreset } from "./motion";

interface Run {
  /** Seconds until the spring came to rest. */
  restTime: number;
  /** Largest distance past the target, as a fraction of the distance travelled. */
  overshoot: number;
  /** Position at a given time in seconds (sampled on the integration grid). */
  at: (seconds: number) => number;
}

const STEP = 1e-4; // seconds

function restThresholds(preset: SpringPreset, distance: number) {
  const granular = Math.abs(distance) < 5;
  return {
    speed: preset.restSpeed ?? (granular ? 0.01 : 2),
    delta: preset.restDelta ?? (granular ? 0.005 : 0.5),
  };
}

/** Classic fourth-order Runge–Kutta on (x, v). */
function integrate(preset: SpringPreset, from: number, to: number, startSpeed = 0): Run {
  const { stiffness: k, damping: c, mass: m } = preset;
  const rest = restThresholds(preset, to - from);
  const accel = (x: number, v: number) => (-k * (x - to) - c * v) / m;
  let x = from;
  let v = startSpeed;
  let t = 0;
  let furthest = 0;
  const positions: number[] = [x];
  const direction = Math.sign(to - from);
  while (!(Math.abs(v) <= rest.speed && Math.abs(to - x) <= rest.delta) && t < 10) {
    const k1x = v;
    const k1v = accel(x, v);
    const k2x = v + (STEP / 2) * k1v;
    const k2v = accel(x + (STEP / 2) * k1x, v + (STEP / 2) * k1v);
    const k3x = v + (STEP / 2) * k2v;
    const k3v = accel(x + (STEP / 2) * k2x, v + (STEP / 2) * k2v);
    const k4x = v + STEP * k3v;
    const k4v = accel(x + STEP * k3x, v + STEP * k3v);
    x += (STEP / 6) * (k1x + 2 * k2x + 2 * k3x + k4x);
    v += (STEP / 6) * (k1v + 2 * k2v + 2 * k3v + k4v);
    t += STEP;
    furthest = Math.max(furthest, (x - to) * direction);
    positions.push(x);
  }
  return {
    restTime: t,
    overshoot: furthest / Math.abs(to - from),
    at: (seconds) => positions[Math.min(positions.length - 1, Math.round(seconds / STEP))] ?? to,
  };
}

/**
 * The library's own spring for the preset, as the page runs it: the value's
 * present speed is the start speed unless the preset fixes one.
 */
function librarySpring(preset: SpringPreset, from: number, to: number, valueSpeed = 0) {
  return spring({ velocity: valueSpeed, ...preset, keyframes: [from, to] });
}

/** First whole millisecond at which the library's spring reports rest. */
function libraryRestMs(preset: SpringPreset, from: number, to: number) {
  const gen = librarySpring(preset, from, to);
  for (let ms = 0; ms < 10_000; ms++) if (gen.next(ms).done) return ms;
  return Infinity;
}

describe("spring presets", () => {
  const cases = [
    { name: "check spring", preset: checkSpring, ratio: 0.5, overshoot: 0.16, from: -90, to: 0 },
    { name: "offset spring", preset: offsetSpring, ratio: 0.559, overshoot: 0.12, from: 10, to: 0 },
    { name: "scale spring", preset: scaleSpring, ratio: 0.64, overshoot: 0.07, from: 0.95, to: 1 },
    { name: "snap-back spring", preset: snapBackSpring, ratio: 1.414, overshoot: 0, from: 240, to: 0 },
  ];

  it.each(cases)("$name has damping ratio $ratio", ({ preset, ratio }) => {
    const actual = preset.damping / (2 * Math.sqrt(preset.stiffness * preset.mass));
    expect(actual).toBeCloseTo(ratio, 3);
  });

  // Over a long travel, so that the rest rule does not cut the first swing short
  // (a 0.05 step in scale rests within 0.005 of its target before it gets there).
  it.each(cases)("$name overshoots by about $overshoot of the distance", ({ preset, overshoot }) => {
    const run = integrate(preset, 100, 0);
    expect(run.overshoot).toBeGreaterThanOrEqual(overshoot - 0.01);
    expect(run.overshoot).toBeLessThanOrEqual(overshoot + 0.01);
  });

  it.each(cases)("the library runs the $name along the same curve and rests with it", ({ preset, from, to }) => {
    const run = integrate(preset, from, to);
    const gen = librarySpring(preset, from, to);
    const distance = Math.abs(to - from);
    for (let ms = 0; ms <= run.restTime * 1000; ms += 5) {
      expect(Math.abs(gen.next(ms).value - run.at(ms / 1000))).toBeLessThan(distance * 1e-3);
    }
    // Both stop by the same rest rule; the library checks on whole milliseconds.
    expect(Math.abs(libraryRestMs(preset, from, to) - run.restTime * 1000)).toBeLessThanOrEqual(2);
    expect(gen.next(run.restTime * 1000 + 5).value).toBe(to);
  });

  it("a spring started while moving carries its speed on", () => {
    // Offset spring interrupted mid-way: at 40 px, moving at −900 px/s, now aimed at 0.
    const run = integrate(offsetSpring, 40, 0, -900);
    const gen = librarySpring(offsetSpring, 40, 0, -900);
    expect(gen.next(10).value).toBeCloseTo(run.at(0.01), 1);
    // With the carried speed it moves faster at first than from rest.
    expect(run.at(0.01)).toBeLessThan(integrate(offsetSpring, 40, 0).at(0.01) - 5);
  });

  it("the snap-back spring starts slowly, never passes its slot and rests exactly on it", () => {
    // Released while moving at 1500 px/s, it still starts from rest.
    const gen = librarySpring(snapBackSpring, 300, 0, 1500);
    expect(300 - gen.next(4).value).toBeLessThan(1);
    let previous = 300;
    for (let ms = 0; ms < 3000; ms += 4) {
      const { value } = gen.next(ms);
      expect(value).toBeGreaterThanOrEqual(0);
      expect(value).toBeLessThanOrEqual(previous);
      previous = value;
    }
    expect(previous).toBe(0);
  });

  it("small distances (scale, opacity) use the fine rest thresholds", () => {
    // The check layer's opacity 0 → 1 on the check spring overshoots past 1
    // and rests within 0.005 of 1 at under 0.01 per second.
    const run = integrate(checkSpring, 0, 1);
    expect(run.overshoot).toBeCloseTo(0.16, 1);
    expect(Math.abs(libraryRestMs(checkSpring, 0, 1) - run.restTime * 1000)).toBeLessThanOrEqual(2);
    const end = librarySpring(checkSpring, 0, 1).next(run.restTime * 1000 - 20).value;
    expect(Math.abs(end - 1)).toBeLessThan(0.01);
  });
});
