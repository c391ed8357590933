// Start-up: the store reads the list and the view preferences, the view is
// drawn, and right after that first drawing the theme and mode are applied,
// the start-up state written, the window key handler and the shell's entries
// (restore offers, the Edit menu) installed and the daily clear checked (which
// arms the midnight timer). The date is checked again
// whenever the window regains focus or the page is shown again: timers stop
// while the machine sleeps, so a wake after midnight must not wait for them.
import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { createTaskStore, type KeyValueStorage } from "../engine";
import { App } from "./App";
import { createViewController, ViewContext } from "./controller";
import { installEditMenu } from "./editMenu";
import { markedStorage, markEndOfNextFrame, markFrameStart, perfMark } from "./perfMarks";
import { createRestoreOffers, installRestoreEntry, RestoreOffersContext } from "./restoreOffers";
import { runMotionInScript } from "./scriptedMotion";
import { createSyncBridge, installSyncEntry, SyncBridgeContext } from "./sync/syncBridge";
import { applyMode, applyTheme } from "./themes";
import { installWindowKeyHandler } from "./windowKeys";

/**
 * The page's local storage, or, where the web view refuses access to it (the
 * property itself throws), a store that lives as long as the page, so the
 * application still runs with its list in memory.
 */
function pageStorage(): KeyValueStorage {
  try {
    return window.localStorage;
  } catch (error) {
    console.error("Local storage is unavailable; changes are kept for this run only:", error);
    const entries = new Map<string, string>();
    return {
      getItem: (key) => entries.get(key) ?? null,
      setItem: (key, value) => void entries.set(key, value),
      removeItem: (key) => void entries.delete(key),
    };
  }
}

export function startPage(rootElement: HTMLElement): void {
  perfMark("start:begin");
  markFrameStart("first-render:frame-start");
  runMotionInScript();
  const store = createTaskStore({
    storage: markedStorage(pageStorage()),
    clock: { now: () => Date.now() },
    timers: {
      setTimeout: (callback, delayMs) => window.setTimeout(callback, delayMs),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
    },
    console,
  });
  perfMark("start:store");
  const controller = createViewController(store);
  const restoreOffers = createRestoreOffers();
  const syncBridge = createSyncBridge();

  const root = createRoot(rootElement);
  flushSync(() =>
    root.render(
      <StrictMode>
        <ViewContext value={controller}>
          <RestoreOffersContext value={restoreOffers}>
            <SyncBridgeContext value={syncBridge}>
              <App />
            </SyncBridgeContext>
          </RestoreOffersContext>
        </ViewContext>
      </StrictMode>,
    ),
  );

  perfMark("first-render:commit");
  markEndOfNextFrame("first-render:frame", "first-render:callbacks-end");

  const { themeId, darkMode } = store.getSnapshot().preferences;
  applyTheme(themeId, () => {});
  applyMode(darkMode, () => {});
  store.persistStartupState();
  installWindowKeyHandler(controller);
  installRestoreEntry(restoreOffers);
  installEditMenu(controller);
  installSyncEntry(syncBridge, store);
  store.checkDailyClear();
  window.addEventListener("focus", () => store.checkForNewDay());
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") store.checkForNewDay();
  });
  perfMark("start:end");
}
