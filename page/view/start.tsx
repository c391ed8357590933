// Start-up: the store reads the list and the view preferences, the view is
// drawn, and right after that first drawing the theme and mode are applied,
// the start-up state written, the window key handler installed and the daily
// clear checked (which arms the midnight timer).
import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { createTaskStore } from "../engine";
import { App } from "./App";
import { createViewController, ViewContext } from "./controller";
import { applyMode, applyTheme } from "./themes";
import { installWindowKeyHandler } from "./windowKeys";

export function startPage(rootElement: HTMLElement): void {
  const store = createTaskStore({
    storage: window.localStorage,
    clock: { now: () => Date.now() },
    timers: {
      setTimeout: (callback, delayMs) => window.setTimeout(callback, delayMs),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
    },
    console,
  });
  const controller = createViewController(store);

  const root = createRoot(rootElement);
  flushSync(() =>
    root.render(
      <StrictMode>
        <ViewContext value={controller}>
          <App />
        </ViewContext>
      </StrictMode>,
    ),
  );

  const { themeId, darkMode } = store.getSnapshot().preferences;
  applyTheme(themeId, () => {});
  applyMode(darkMode, () => {});
  store.persistStartupState();
  installWindowKeyHandler(controller);
  store.checkDailyClear();
}
