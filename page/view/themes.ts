// The five themes, in menu order, and how a theme and a mode reach the page:
// through the body's class list only; the colours follow from the style rules.

export interface ThemeEntry {
  readonly id: string;
  readonly name: string;
}

export const THEMES: readonly ThemeEntry[] = [
  { id: "glass", name: "Glass" },
  { id: "midnight", name: "Midnight" },
  { id: "emerald", name: "Emerald" },
  { id: "sunset", name: "Sunset" },
  { id: "lavender", name: "Lavender" },
];

const THEME_CLASSES = ["theme-midnight", "theme-emerald", "theme-sunset", "theme-lavender"];

/**
 * Puts the theme's class on the body (none for "glass") and hands the id on to
 * be stored. The id is taken as it is: an unknown id adds a class no rule
 * names, so the Glass colours apply.
 */
export function applyTheme(themeId: string, store: (themeId: string) => void, body: HTMLElement = document.body): void {
  body.classList.remove(...THEME_CLASSES);
  // A class name cannot hold white space (classList.add would throw); such an
  // id names no theme anyway, so it simply leaves the Glass colours.
  if (themeId !== "glass" && !/\s/.test(themeId)) body.classList.add(`theme-${themeId}`);
  store(themeId);
}

/** Sets or clears the body's `dark` class and hands the mode on to be stored. */
export function applyMode(
  darkMode: boolean,
  store: (darkMode: boolean) => void,
  body: HTMLElement = document.body,
): void {
  body.classList.toggle("dark", darkMode);
  store(darkMode);
}
