// Performance marks for the benchmarks. They exist only in the benchmark's
// page build (`vite build --mode perf-marks`, embedded by the WebDriver build),
// and there only when the page is opened with "?perf-marks" in its address.
// In every other build the flag is a constant false: the bundler drops every
// hook and wrapper, so the shipped page carries none of them.
import { frame } from "motion/react";
import type { KeyValueStorage } from "../engine";

export const PERF_MARKS_ENABLED =
  import.meta.env.MODE === "perf-marks" &&
  typeof location !== "undefined" &&
  new URLSearchParams(location.search).has("perf-marks");

/** Names of the marks, "tidra:" + phase + ":start" or ":end". */
export function perfMark(name: string): void {
  if (PERF_MARKS_ENABLED) performance.mark(`tidra:${name}`);
}

/** The storage with its writes marked (the storage itself when marks are off). */
export function markedStorage(storage: KeyValueStorage): KeyValueStorage {
  if (!PERF_MARKS_ENABLED) return storage;
  return {
    getItem: (key) => storage.getItem(key),
    removeItem: (key) => storage.removeItem(key),
    setItem: (key, value) => {
      perfMark("storage:start");
      try {
        storage.setItem(key, value);
      } finally {
        perfMark("storage:end");
      }
    },
  };
}

/**
 * Marks the steps of motion's next frame: where its read (layout measurement),
 * update (animation start and sampling), render (style writes) and post-render
 * work begin, and where that frame's work ends. Called by the benchmark just
 * before it sends a key, so these callbacks run first within each step.
 */
function markNextMotionFrame(): void {
  frame.read(() => perfMark("motion-read"));
  frame.update(() => perfMark("motion-update"));
  frame.render(() => perfMark("motion-render"));
  frame.postRender(() => {
    perfMark("motion-post-render");
    frame.postRender(() => perfMark("motion-frame:end"), false, true);
  });
}

if (PERF_MARKS_ENABLED) {
  (window as unknown as { tidraPerf: object }).tidraPerf = { markNextMotionFrame };
}

/**
 * Marks the end of the first frame drawn after now (a task after its rAF),
 * and, with `callbacksEndName`, the end of the callbacks asked before this one.
 */
export function markEndOfNextFrame(name: string, callbacksEndName?: string): void {
  if (!PERF_MARKS_ENABLED) return;
  requestAnimationFrame(() => {
    if (callbacksEndName) perfMark(callbacksEndName);
    const channel = new MessageChannel();
    channel.port1.onmessage = () => perfMark(name);
    channel.port2.postMessage(null);
  });
}

/**
 * Marks the start of the next frame's callbacks: asked before any other
 * callback of that frame (motion's included), it runs first in it.
 */
export function markFrameStart(name: string): void {
  if (PERF_MARKS_ENABLED) requestAnimationFrame(() => perfMark(name));
}
