// The header's six buttons and separator: undo, redo, collapse all, keyboard
// shortcuts, theme (with its menu) and light/dark mode.
import { useState } from "react";
import { AnimatePresence } from "motion/react";
import { KEY_ACTIONS, keyTitle } from "../engine";
import { useController, useSnapshot } from "./controller";
import { ChevronsUp, Keyboard, Moon, Palette, Redo2, Sun, Undo2 } from "./icons";
import { SyncButton } from "./sync/SyncButton";
import { ThemeMenu } from "./ThemeMenu";
import { applyMode, applyTheme } from "./themes";
import { toolbarButtonClass } from "./toolbarButton";

export function Toolbar() {
  const controller = useController();
  const canUndo = useSnapshot((s) => s.canUndo);
  const canRedo = useSnapshot((s) => s.canRedo);
  const darkMode = useSnapshot((s) => s.preferences.darkMode);
  const themeId = useSnapshot((s) => s.preferences.themeId);
  const [menuOpen, setMenuOpen] = useState(false);

  return (
    <div className="flex items-center gap-1">
      <SyncButton />
      <button
        type="button"
        aria-label={KEY_ACTIONS.undo.label}
        title={keyTitle("undo")}
        disabled={!canUndo}
        onClick={() => controller.dispatch({ type: "undo" })}
        className={toolbarButtonClass}
      >
        <Undo2 size={16} />
      </button>
      <button
        type="button"
        aria-label={KEY_ACTIONS.redo.label}
        title={keyTitle("redo")}
        disabled={!canRedo}
        onClick={() => controller.dispatch({ type: "redo" })}
        className={toolbarButtonClass}
      >
        <Redo2 size={16} />
      </button>
      <div className="mx-1 h-4 w-px bg-black/10 dark:bg-white/10" />
      <button
        type="button"
        aria-label={KEY_ACTIONS.collapseAll.label}
        title={keyTitle("collapseAll")}
        onClick={() => controller.dispatch({ type: "collapseAll" })}
        className={toolbarButtonClass}
      >
        <ChevronsUp size={16} />
      </button>
      <button
        type="button"
        aria-label="Keyboard shortcuts"
        onClick={() => controller.dispatch({ type: "setShortcutsDialogOpen", open: true })}
        className={toolbarButtonClass}
      >
        <Keyboard size={16} />
      </button>
      {/* Positioned without a stacking level of its own, so the menu's click
          catcher and panel stack within the glass panel. */}
      <div className="relative">
        <button
          type="button"
          aria-label="Select theme"
          title="Select theme"
          aria-haspopup="true"
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((open) => !open)}
          className={
            "relative z-[2] rounded-full p-1.5 outline-none transition-colors duration-150 " +
            "focus-visible:ring-2 focus-visible:ring-accent " +
            (menuOpen ? "bg-black/5 dark:bg-white/10" : "hover:bg-black/5 dark:hover:bg-white/10")
          }
        >
          <Palette size={16} />
        </button>
        <AnimatePresence>
          {menuOpen && (
            <ThemeMenu
              key="theme-menu"
              currentThemeId={themeId}
              onChoose={(id) => {
                applyTheme(id, (themeId) => controller.dispatch({ type: "setThemeId", themeId }));
                setMenuOpen(false);
              }}
              onClose={() => setMenuOpen(false)}
            />
          )}
        </AnimatePresence>
      </div>
      <button
        type="button"
        aria-label="Toggle theme"
        onClick={() =>
          applyMode(!controller.store.getSnapshot().preferences.darkMode, (darkMode) =>
            controller.dispatch({ type: "setDarkMode", darkMode }),
          )
        }
        className={toolbarButtonClass}
      >
        {darkMode ? <Sun size={16} /> : <Moon size={16} />}
      </button>
    </div>
  );
}
