// Writes of chosen keys held back for a moment, so the storage write of a
// change runs after the frame that shows the change instead of before it.
// Reads see the held value at once; `flush` writes everything held now (the
// page calls it when it is hidden or unloaded, and the scheduler soon after
// every write), so nothing held is ever older than one scheduled flush.

import type { EngineConsole, KeyValueStorage } from "./types";

export interface DeferredWrites {
  /** The storage to hand to the engine: writes of the deferred keys are held. */
  readonly storage: KeyValueStorage;
  /** Writes every held value now; a no-op when nothing is held. */
  flush(): void;
}

/**
 * `schedule` is called once per batch of held writes with the flush to run
 * soon. A write that fails in the flush warns on the console (once until a
 * write of that key succeeds again) and is dropped: the next change writes
 * the whole value again, as with a write that fails at once.
 */
export function deferWrites(
  storage: KeyValueStorage,
  deferredKeys: ReadonlySet<string>,
  schedule: (flush: () => void) => void,
  console: EngineConsole,
): DeferredWrites {
  const held = new Map<string, string>();
  const failing = new Set<string>();
  let scheduled = false;

  const flush = (): void => {
    scheduled = false;
    const batch = [...held];
    held.clear();
    for (const [key, value] of batch) {
      try {
        storage.setItem(key, value);
        failing.delete(key);
      } catch (error) {
        if (!failing.has(key)) {
          failing.add(key);
          console.warn(`Could not write "${key}" to storage; it will be written again on the next change:`, error);
        }
      }
    }
  };

  return {
    flush,
    storage: {
      getItem: (key) => held.get(key) ?? storage.getItem(key),
      removeItem: (key) => {
        held.delete(key);
        storage.removeItem(key);
      },
      setItem: (key, value) => {
        if (!deferredKeys.has(key)) {
          storage.setItem(key, value);
          return;
        }
        held.set(key, value);
        if (!scheduled) {
          scheduled = true;
          schedule(flush);
        }
      },
    },
  };
}
