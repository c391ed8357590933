// The header bar: date line and heading on the left, the toolbar on the
// right. The bar's own box (its padding and the space between the groups) is
// the window's drag region; its children are not.
import { Toolbar } from "./Toolbar";

/** The local date as "Sunday, December 14"; shown in upper case by the style. */
export function formatDateLine(date: Date): string {
  return date.toLocaleDateString("en-US", { weekday: "long", month: "long", day: "numeric" });
}

export function Header() {
  return (
    <header
      data-tidra-drag-region="true"
      className="flex items-center justify-between gap-4 border-b border-black/8 px-5 py-3 sm:px-6 dark:border-white/8"
    >
      <div className="pl-[72px] sm:pl-20">
        <p className="text-[10px] font-medium tracking-[0.24em] text-black/50 uppercase dark:text-white/45">
          {formatDateLine(new Date())}
        </p>
        <p className="mt-1 text-[20px] leading-none font-light tracking-[-0.04em] text-black/88 dark:text-white/90">
          Tidra
        </p>
      </div>
      <Toolbar />
    </header>
  );
}
