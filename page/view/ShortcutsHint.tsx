// The shortcuts hint: a pill at the bottom of the window listing the main
// keys, shown in the wide layout only, until it is dismissed for good.
import { m } from "motion/react";
import { shortcutsHintPieces } from "../engine";
import { hintMotion } from "./elementMotion";
import { X } from "./icons";

// From the table of keys: each cap, then its words, with a bullet between pieces.
const HINT_PIECES = shortcutsHintPieces().map(
  ([cap, words], index, all) => [cap, ` ${words}${index < all.length - 1 ? " •" : ""}`] as const,
);

export function ShortcutsHint({ onDismiss }: { readonly onDismiss: () => void }) {
  return (
    <m.div
      {...hintMotion}
      className={
        "fixed bottom-4 left-1/2 z-40 hidden -translate-x-1/2 items-center gap-3 rounded-full border px-4 py-2 sm:flex " +
        "border-black/10 bg-black/3 shadow-[0_25px_50px_-12px_rgba(0,0,0,0.25)] backdrop-blur-[24px] " +
        "dark:border-white/10 dark:bg-white/3"
      }
    >
      <p className="flex flex-wrap items-center justify-center gap-y-2 font-mono text-[10px] tracking-[0.05em] text-black/80 dark:text-white/80">
        {HINT_PIECES.map(([key, text]) => (
          <span key={key} className="whitespace-pre">
            <kbd className="mx-1 rounded border border-black/20 px-1.5 py-0.5 font-mono text-black dark:border-white/20 dark:text-white">
              {key}
            </kbd>
            {text}
          </span>
        ))}
      </p>
      <div className="mx-1 h-3 w-px shrink-0 bg-black/10 dark:bg-white/10" />
      <button
        type="button"
        aria-label="Dismiss hint"
        onClick={onDismiss}
        className={
          "shrink-0 rounded-full p-0.5 text-black/60 outline-none transition-colors duration-150 " +
          "hover:bg-black/10 hover:text-black focus-visible:ring-2 focus-visible:ring-accent " +
          "dark:text-white/60 dark:hover:bg-white/10 dark:hover:text-white/90"
        }
      >
        <X size={14} />
      </button>
    </m.div>
  );
}
