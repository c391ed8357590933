// The motion presets of the page, by name, and the defaults per kind of
// property. Every animated element takes its timing from here, so a value
// changes in one place only.
import type { Transition } from "motion/react";

/** Curves as cubic-bezier control points. */
export type BezierCurve = readonly [number, number, number, number];

/** The ease-out curve of the quick tween; also used by bare durations. */
export const easeOutCurve: BezierCurve = [0, 0, 0.58, 1];
/** The fade tween's curve. */
export const fadeCurve: BezierCurve = [0.25, 0.1, 0.35, 1];
/** The settle curve, used with a duration given at each use. */
export const settleCurve: BezierCurve = [0.22, 1, 0.36, 1];
/** The curve shared by every CSS style transition (hover, press, focus). */
export const styleCurve: BezierCurve = [0.4, 0, 0.2, 1];

/** Physical constants of a spring, with the thresholds at which it rests. */
export interface SpringPreset {
  readonly type: "spring";
  readonly stiffness: number;
  readonly damping: number;
  readonly mass: number;
  /** Units per second; absent means the default for the distance. */
  readonly restSpeed?: number;
  /** Units; absent means the default for the distance. */
  readonly restDelta?: number;
  /** Initial speed; set only for springs that always start at rest. */
  readonly velocity?: number;
}

export interface TweenPreset {
  readonly type: "tween";
  readonly duration: number;
  readonly ease: BezierCurve;
}

export const quickTween: TweenPreset = { type: "tween", duration: 0.2, ease: easeOutCurve };
export const fadeTween: TweenPreset = { type: "tween", duration: 0.3, ease: fadeCurve };

/** A tween along the settle curve over the given seconds (0.3, 0.4, 0.6). */
export const settle = (seconds: number): TweenPreset => ({
  type: "tween",
  duration: seconds,
  ease: settleCurve,
});

/** A motion that gives only a duration runs as an ease-out tween. */
export const tweenFor = (seconds: number): TweenPreset => ({
  type: "tween",
  duration: seconds,
  ease: easeOutCurve,
});

export const checkSpring: SpringPreset = { type: "spring", stiffness: 400, damping: 20, mass: 1 };
export const offsetSpring: SpringPreset = {
  type: "spring",
  stiffness: 500,
  damping: 25,
  mass: 1,
  restSpeed: 10,
};
export const scaleSpring: SpringPreset = {
  type: "spring",
  stiffness: 550,
  damping: 30,
  mass: 1,
  restSpeed: 10,
};
/** Overdamped and always started from rest, whatever speed the value had. */
export const snapBackSpring: SpringPreset = {
  type: "spring",
  stiffness: 200,
  damping: 40,
  mass: 1,
  restDelta: 1,
  restSpeed: 10,
  velocity: 0,
};

/**
 * Defaults for a motion that gives no timing of its own: the fade tween for
 * opacity, colours and sizes, the offset spring for offsets and rotation, the
 * scale spring for scale.
 */
export const kindDefaults = {
  default: fadeTween,
  x: offsetSpring,
  y: offsetSpring,
  rotate: offsetSpring,
  scale: scaleSpring,
} satisfies Transition;

/** CSS durations of the style transitions, in seconds. */
export const styleDurations = {
  colour: 0.15,
  cardColour: 0.3,
  button: 0.2,
  field: 0.15,
  opacity: 0.15,
  body: 0.5,
} as const;

/** A CSS timing function for a curve. */
export const cssCurve = (curve: BezierCurve): string => `cubic-bezier(${curve.join(", ")})`;

/** The look a dragged card takes while lifted, the same in light and dark mode. */
export const liftedLook = {
  scale: 1.02,
  backgroundColor: "rgba(255, 255, 255, 0.08)",
  borderColor: "rgba(255, 255, 255, 0.2)",
  boxShadow: "0 20px 25px -5px rgba(0, 0, 0, 0.5), 0 8px 10px -6px rgba(0, 0, 0, 0.3)",
} as const;
