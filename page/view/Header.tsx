// The header bar: date line and heading on the left, the toolbar on the
// right. The bar's own box (its padding and the space between the groups) is
// the window's drag region; its children are not.
import { attributes } from "../shellContract";
import { useSnapshot } from "./controller";
import { Toolbar } from "./Toolbar";

const WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"] as const;
const MONTHS = [
  "January",
  "February",
  "March",
  "April",
  "May",
  "June",
  "July",
  "August",
  "September",
  "October",
  "November",
  "December",
] as const;

/**
 * The local date as "Sunday, December 14" (US English long weekday, month and
 * day); shown in upper case by the style. Spelt out rather than formatted
 * through Intl, whose first date format costs tens of milliseconds of the
 * page's first drawing.
 */
export function formatDateLine(date: Date): string {
  return `${WEEKDAYS[date.getDay()]}, ${MONTHS[date.getMonth()]} ${date.getDate()}`;
}

export function Header() {
  // Read again at every change of the list, as when the whole view was drawn
  // at each change: the daily clear after midnight brings the new date.
  const dateLine = useSnapshot(() => formatDateLine(new Date()));
  return (
    <header
      {...{ [attributes.dragRegion]: "true" }}
      className="flex items-center justify-between gap-4 border-b border-black/8 px-5 py-3 sm:px-6 dark:border-white/8"
    >
      <div className="pl-[72px] sm:pl-20">
        <p className="text-[10px] font-medium tracking-[0.24em] text-black/50 uppercase dark:text-white/45">
          {dateLine}
        </p>
        <p className="mt-1 text-[20px] leading-none font-light tracking-[-0.04em] text-black/88 dark:text-white/90">
          Tidra
        </p>
      </div>
      <Toolbar />
    </header>
  );
}
