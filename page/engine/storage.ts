// The five storage keys, their formats, the start-up reads, and writes that
// survive a failing storage.

import { decodeTaskList } from "./decode";
import { seedTaskList } from "./model";
import { storeKeys } from "../shellContract";
import type { Clock, EngineConsole, KeyValueStorage, TaskList, ViewPreferences } from "./types";

/** The list; the shell reads it too, for its daily backups. */
export const TODOS_KEY = storeKeys.todos;
export const THEME_KEY = "app-theme";
export const MODE_KEY = "theme-mode";
export const LAST_CLEARED_KEY = "lastClearedDate";
export const HIDE_HINT_KEY = "hideShortcutsHint";
/** Prefix of the keys under which unreadable stored lists are kept. */
export const UNREADABLE_PREFIX = "tidra-todos-unreadable-";
/** Prefix of the keys under which the original text of a repaired list is kept. */
export const REPAIRED_PREFIX = "tidra-todos-repaired-";

export const DEFAULT_THEME_ID = "glass";

// A storage that claims every key is taken must not keep the start-up looping.
const MAX_KEEP_ASIDE_TRIES = 1000;

/**
 * Storage access that never throws. A failing write warns once on the console
 * (until a write of that key succeeds again) and is simply tried again by the
 * next write, so the application keeps running with its state in memory.
 */
export class SafeStorage {
  private readonly failing = new Set<string>();

  constructor(
    private readonly storage: KeyValueStorage,
    private readonly console: EngineConsole,
  ) {}

  read(key: string): string | null {
    try {
      return this.storage.getItem(key);
    } catch (error) {
      this.console.warn(`Could not read "${key}" from storage:`, error);
      return null;
    }
  }

  /** True when the value was stored. */
  write(key: string, value: string): boolean {
    try {
      this.storage.setItem(key, value);
      this.failing.delete(key);
      return true;
    } catch (error) {
      if (!this.failing.has(key)) {
        this.failing.add(key);
        this.console.warn(`Could not write "${key}" to storage; it will be written again on the next change:`, error);
      }
      return false;
    }
  }

  /**
   * Stores `value` under `prefix` + time, never over an existing key: a taken
   * key gets "-2", "-3", ... appended. Returns the key used, or null on failure.
   */
  keepAside(prefix: string, time: number, value: string): string | null {
    const base = prefix + String(Math.floor(time));
    try {
      let key = base;
      for (let n = 2; this.storage.getItem(key) !== null; n++) {
        if (n > MAX_KEEP_ASIDE_TRIES) throw new Error(`no free key after ${base}`);
        key = `${base}-${n}`;
      }
      this.storage.setItem(key, value);
      return key;
    } catch (error) {
      this.console.warn("Could not keep the unreadable saved todos aside:", error);
      return null;
    }
  }
}

export interface LoadedTaskList {
  readonly list: TaskList;
  /**
   * False when the stored text could be neither used as it is nor kept aside:
   * then it must not be overwritten during this run, so nothing is lost.
   */
  readonly mayOverwrite: boolean;
}

/**
 * The list for the first history entry. Missing or empty: the seed list.
 * Unreadable (not JSON, or not a list): "Failed to parse saved todos:" on the
 * console, the text kept aside under its own key, and the seed list. Readable
 * but incomplete: repaired, with the original text kept aside.
 */
export function loadTaskList(storage: SafeStorage, clock: Clock, console: EngineConsole): LoadedTaskList {
  const text = storage.read(TODOS_KEY);
  if (text === null || text === "") return { list: seedTaskList(), mayOverwrite: true };
  const result = decodeTaskList(text, clock);
  if (!result.ok) {
    console.error("Failed to parse saved todos:", result.error);
    const kept = storage.keepAside(UNREADABLE_PREFIX, clock.now(), text);
    return { list: seedTaskList(), mayOverwrite: kept !== null };
  }
  if (result.repairs.length > 0) {
    const kept = storage.keepAside(REPAIRED_PREFIX, clock.now(), text);
    console.warn(
      `Repaired saved todos${kept ? `; the original text is kept under "${kept}"` : ""}:`,
      result.repairs.join("; "),
    );
    return { list: result.list, mayOverwrite: kept !== null };
  }
  return { list: result.list, mayOverwrite: true };
}

export function loadViewPreferences(storage: SafeStorage): ViewPreferences {
  const themeId = storage.read(THEME_KEY);
  return {
    themeId: themeId === null || themeId === "" ? DEFAULT_THEME_ID : themeId,
    darkMode: storage.read(MODE_KEY) !== "light",
    hintVisible: storage.read(HIDE_HINT_KEY) !== "true",
  };
}

export function modeValue(darkMode: boolean): "dark" | "light" {
  return darkMode ? "dark" : "light";
}
