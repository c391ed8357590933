// The theme menu: an invisible click catcher over the glass panel and the
// menu panel hanging below the theme button, one item per theme.
import { m } from "motion/react";
import { themeMenuMotion } from "./elementMotion";
import { THEMES } from "./themes";

interface ThemeMenuProps {
  readonly currentThemeId: string;
  readonly onChoose: (themeId: string) => void;
  readonly onClose: () => void;
}

export function ThemeMenu({ currentThemeId, onChoose, onClose }: ThemeMenuProps) {
  return (
    <>
      <div aria-hidden="true" className="fixed inset-0 z-40" onClick={onClose} />
      <m.div
        role="menu"
        aria-label="Themes"
        {...themeMenuMotion}
        className={
          "absolute top-full right-0 z-50 mt-2 flex w-48 flex-col gap-1 overflow-hidden rounded-2xl border p-2 " +
          "border-black/10 bg-white/88 shadow-[0_25px_50px_-12px_rgba(0,0,0,0.25)] backdrop-blur-[40px] " +
          "dark:border-white/10 dark:bg-black/88"
        }
      >
        {THEMES.map((theme) => {
          const current = theme.id === currentThemeId;
          return (
            <button
              key={theme.id}
              type="button"
              role="menuitem"
              aria-current={current ? "true" : undefined}
              onClick={() => onChoose(theme.id)}
              className={
                "flex w-full items-center gap-3 rounded-xl px-3 py-2 text-xs font-medium transition-colors duration-150 " +
                (current
                  ? "bg-black/5 text-black dark:bg-white/10 dark:text-white"
                  : "text-black/60 hover:bg-black/5 dark:text-white/60 dark:hover:bg-white/5")
              }
            >
              <span aria-hidden="true" className={`swatch-${theme.id} size-3 rounded-full`} />
              {theme.name}
            </button>
          );
        })}
      </m.div>
    </>
  );
}
