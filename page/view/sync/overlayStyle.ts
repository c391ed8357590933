// The look of the sync overlays: the restore dialog's glass, backdrop and
// buttons.
export const backdropClass =
  "fixed inset-0 flex items-center justify-center bg-black/20 p-4 backdrop-blur-[8px] dark:bg-white/10";

export const panelClass =
  "flex max-h-[85vh] w-full flex-col overflow-hidden rounded-3xl border outline-none " +
  "border-black/10 bg-white/90 shadow-[0_25px_50px_-12px_rgba(0,0,0,0.25)] backdrop-blur-[40px] " +
  "dark:border-white/10 dark:bg-black/90";

export const titleClass = "text-sm font-medium tracking-[0.1em] text-black/90 uppercase dark:text-white/90";

export const mutedTextClass = "text-black/60 dark:text-white/60";

export const fieldClass =
  "mt-1 w-full rounded-xl border border-black/10 bg-black/5 px-3 py-2 text-sm text-black/90 outline-none " +
  "focus-visible:ring-2 focus-visible:ring-accent dark:border-white/10 dark:bg-white/10 dark:text-white/90";

const actionBase =
  "rounded-xl px-3 py-2 text-sm outline-none transition-colors duration-150 " +
  "focus-visible:ring-2 focus-visible:ring-accent disabled:cursor-not-allowed disabled:opacity-40 ";

/** The main action of a panel. */
export const primaryActionClass = actionBase + "bg-accent text-white hover:opacity-90";

export const actionClass =
  actionBase +
  "border border-black/10 text-black/80 hover:bg-black/5 dark:border-white/10 dark:text-white/80 dark:hover:bg-white/10";
