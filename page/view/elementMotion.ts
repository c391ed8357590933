// How each element of the view moves: entry, resting and exit values with
// their timing, built from the named presets of ./motion.
import { checkSpring, fadeTween, offsetSpring, quickTween, scaleSpring, settle } from "./motion";

export const panelEntrance = {
  initial: { opacity: 0, y: 20 },
  animate: { opacity: 1, y: 0 },
  transition: settle(0.6),
} as const;

export const cardMotion = {
  initial: { opacity: 0, scale: 0.98 },
  exit: { opacity: 0, scale: 0.98 },
  transition: quickTween,
  resting: (completed: boolean) => (completed ? { opacity: 0.6, scale: 0.98 } : { opacity: 1, scale: 1 }),
} as const;

export const textBlockMotion = {
  resting: (completed: boolean) =>
    completed ? { opacity: 0.5, x: 4, filter: "grayscale(0.5)" } : { opacity: 1, x: 0, filter: "grayscale(0)" },
  transition: settle(0.4),
} as const;

export const strikeLineMotion = {
  resting: (completed: boolean) => (completed ? { width: "100%", opacity: 1 } : { width: "0%", opacity: 0 }),
  transition: settle(0.4),
} as const;

export const checkLayerMotion = {
  mark: (completed: boolean) =>
    completed ? { scale: 1, opacity: 1, rotate: 0 } : { scale: 0, opacity: 0, rotate: -90 },
  circle: (completed: boolean) =>
    completed ? { scale: 0, opacity: 0, rotate: 90 } : { scale: 1, opacity: 1, rotate: 0 },
  transition: checkSpring,
} as const;

export const chevronMotion = {
  resting: (expanded: boolean) => ({ rotate: expanded ? 90 : 0 }),
  transition: quickTween,
} as const;

export const subtaskPanelMotion = {
  initial: { height: 0, opacity: 0 },
  animate: { height: "auto", opacity: 1 },
  exit: { height: 0, opacity: 0 },
  transition: settle(0.3),
} as const;

// A row's height is its content's (the row is content-box); its padding and
// the margin that spaces it from the row above open and close with it, so a
// row that comes or goes moves what is below it by nothing at once.
const rowClosed = { height: 0, paddingTop: 0, paddingBottom: 0, marginTop: 0 };
const rowOpen = { height: "auto", paddingTop: 4, paddingBottom: 4, marginTop: 4 };

export const subtaskRowMotion = {
  initial: { opacity: 0, scale: 0.95, ...rowClosed },
  exit: { opacity: 0, scale: 0.95, ...rowClosed },
  resting: (completed: boolean) =>
    completed ? { opacity: 0.6, scale: 0.98, ...rowOpen } : { opacity: 1, scale: 1, ...rowOpen },
  transition: quickTween,
} as const;

export const themeMenuMotion = {
  initial: { opacity: 0, scale: 0.95, y: 10 },
  animate: { opacity: 1, scale: 1, y: 0 },
  exit: { opacity: 0, scale: 0.95, y: 10 },
  transition: { opacity: fadeTween, scale: scaleSpring, y: offsetSpring },
} as const;

export const hintMotion = {
  initial: { opacity: 0, y: 10 },
  animate: { opacity: 1, y: 0, scale: 1 },
  exit: { opacity: 0, y: 10, scale: 0.95 },
  transition: { opacity: fadeTween, y: offsetSpring, scale: scaleSpring },
} as const;

export const dialogBackdropMotion = {
  initial: { opacity: 0 },
  animate: { opacity: 1 },
  exit: { opacity: 0 },
  transition: fadeTween,
} as const;

export const dialogPanelMotion = {
  initial: { opacity: 0, scale: 0.95, y: 20 },
  animate: { opacity: 1, scale: 1, y: 0 },
  exit: { opacity: 0, scale: 0.95, y: 20 },
  transition: { opacity: fadeTween, scale: scaleSpring, y: offsetSpring },
} as const;
