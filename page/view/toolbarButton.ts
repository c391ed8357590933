// The look shared by the toolbar buttons and the dialog's close button.
export const toolbarButtonClass =
  "rounded-full p-1.5 text-black/80 outline-none transition-colors duration-150 hover:bg-black/5 " +
  "focus-visible:ring-2 focus-visible:ring-accent disabled:opacity-30 disabled:hover:bg-transparent " +
  "dark:text-white/80 dark:hover:bg-white/10 dark:disabled:hover:bg-transparent";
