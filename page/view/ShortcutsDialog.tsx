// The shortcuts dialog: a blurred backdrop and a panel with the full table
// of keys. It does not take keyboard focus; the list's keys keep working.
import { Fragment } from "react";
import { m } from "motion/react";
import { shortcutsDialogRows } from "../engine";
import { dialogBackdropMotion, dialogPanelMotion } from "./elementMotion";
import { X } from "./icons";
import { toolbarButtonClass } from "./toolbarButton";

// From the table of keys, once: it never changes while the page runs.
const SHORTCUT_ROWS = shortcutsDialogRows();

export function ShortcutsDialog({ onClose }: { readonly onClose: () => void }) {
  return (
    <m.div
      {...dialogBackdropMotion}
      onClick={onClose}
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/20 p-4 backdrop-blur-[8px] dark:bg-white/10"
    >
      <m.div
        role="dialog"
        aria-modal="true"
        aria-labelledby="shortcuts-title"
        {...dialogPanelMotion}
        onClick={(event) => event.stopPropagation()}
        className={
          "flex max-h-[85vh] w-full max-w-md flex-col overflow-hidden rounded-3xl border " +
          "border-black/10 bg-white/90 shadow-[0_25px_50px_-12px_rgba(0,0,0,0.25)] backdrop-blur-[40px] " +
          "dark:border-white/10 dark:bg-black/90"
        }
      >
        <div className="flex items-center justify-between border-b border-black/5 p-5 dark:border-white/5">
          <h2
            id="shortcuts-title"
            className="text-sm font-medium tracking-[0.1em] text-black/90 uppercase dark:text-white/90"
          >
            Keyboard Shortcuts
          </h2>
          <button type="button" aria-label="Close shortcuts menu" onClick={onClose} className={toolbarButtonClass}>
            <X size={16} />
          </button>
        </div>
        <div className="overflow-y-auto p-5">
          <div className="grid grid-cols-2 gap-4 text-sm">
            {SHORTCUT_ROWS.map(({ description, keys }) => (
              <Fragment key={description}>
                <span className="self-center text-black/80 dark:text-white/80">{description}</span>
                <span className="flex items-center justify-end gap-1">
                  {keys.map((piece, index) => (
                    <Fragment key={index}>
                      {index > 0 && <span className="whitespace-pre">{" + "}</span>}
                      {piece.map((cap) => (
                        <kbd
                          key={cap}
                          className="rounded border border-black/10 bg-black/5 px-2 py-1 font-mono text-xs dark:border-white/10 dark:bg-white/10"
                        >
                          {cap}
                        </kbd>
                      ))}
                    </Fragment>
                  ))}
                </span>
              </Fragment>
            ))}
          </div>
        </div>
      </m.div>
    </m.div>
  );
}
