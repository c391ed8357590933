// Themes and modes: the colours resolved from the body classes, the theme
// menu, the mode button, their storage, and an unknown stored theme id.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { storageItem, taskRowLabels, useBrowser } from "./harness";

const harness = useBrowser();

function themeColours(page: Page) {
  return page.evaluate(() => {
    const style = getComputedStyle(document.body);
    return ["--theme-bg", "--theme-text", "--theme-accent"].map((name) => style.getPropertyValue(name).trim());
  });
}

const bodyClasses = (page: Page) => page.evaluate(() => [...document.body.classList].sort());

async function chooseTheme(page: Page, name: string): Promise<void> {
  await page.getByRole("button", { name: "Select theme" }).click();
  await page.getByRole("menuitem", { name }).click();
  await page.getByRole("menu").waitFor({ state: "detached" });
}

const COLOURS: Record<string, { light: string[]; dark: string[] }> = {
  Glass: { light: ["#f5f5f5", "#000", "#6366f1"], dark: ["#050505", "#fff", "#818cf8"] },
  Midnight: { light: ["#0f172a", "#f8fafc", "#38bdf8"], dark: ["#020617", "#f1f5f9", "#0ea5e9"] },
  Emerald: { light: ["#f0fdf4", "#064e3b", "#10b981"], dark: ["#022c22", "#ecfdf5", "#34d399"] },
  Sunset: { light: ["#fff7ed", "#7c2d12", "#f97316"], dark: ["#2d1a12", "#fff7ed", "#fb923c"] },
  Lavender: { light: ["#f5f3ff", "#4c1d95", "#8b5cf6"], dark: ["#1e1b4b", "#f5f3ff", "#a78bfa"] },
};

test("every theme in both modes resolves to its three colours; mode and theme classes stay independent", async () => {
  const page = await harness.open();
  // Empty storage: Glass in dark mode.
  expect(await bodyClasses(page)).toEqual(["dark"]);
  expect(await themeColours(page)).toEqual(COLOURS.Glass!.dark);
  for (const [name, colours] of Object.entries(COLOURS)) {
    await chooseTheme(page, name);
    expect(await themeColours(page)).toEqual(colours.dark);
    await page.getByRole("button", { name: "Toggle theme" }).click();
    expect(await themeColours(page)).toEqual(colours.light);
    expect(await storageItem(page, "theme-mode")).toBe("light");
    await page.getByRole("button", { name: "Toggle theme" }).click();
    expect(await storageItem(page, "theme-mode")).toBe("dark");
    expect(await storageItem(page, "app-theme")).toBe(name.toLowerCase());
    const expected = name === "Glass" ? ["dark"] : ["dark", `theme-${name.toLowerCase()}`];
    expect(await bodyClasses(page)).toEqual(expected);
  }
  // Back to Glass: the other theme's class goes and none is added.
  await chooseTheme(page, "Glass");
  expect(await bodyClasses(page)).toEqual(["dark"]);
  await page.context().close();
}, 300_000);

test("the mode button shows the sun in dark mode and the moon in light mode", async () => {
  const page = await harness.open();
  const button = page.getByRole("button", { name: "Toggle theme" });
  expect(await button.locator("svg").getAttribute("class")).toContain("lucide-sun");
  await button.click();
  expect(await button.locator("svg").getAttribute("class")).toContain("lucide-moon");
  expect(await bodyClasses(page)).toEqual([]);
  await page.context().close();
});

test("Midnight in light mode has a dark background while texts stay black", async () => {
  const page = await harness.open({ storage: { "app-theme": "midnight", "theme-mode": "light" } });
  expect(await themeColours(page)).toEqual(COLOURS.Midnight!.light);
  const heading = page.locator("header p").nth(1);
  expect(await heading.evaluate((el) => getComputedStyle(el).color)).toMatch(
    /^(rgba\(0, 0, 0, 0\.88\)|oklab\(0 0 0 \/ 0\.88\))$/,
  );
  await page.context().close();
});

describe("the theme menu", () => {
  test("lists the five themes in order with the current one marked; choosing one closes it", async () => {
    const page = await harness.open({ storage: { "app-theme": "sunset" } });
    const button = page.getByRole("button", { name: "Select theme" });
    await button.click();
    expect(await button.getAttribute("aria-expanded")).toBe("true");
    const menu = page.getByRole("menu", { name: "Themes" });
    const items = await menu
      .getByRole("menuitem")
      .evaluateAll((els) => els.map((el) => [el.textContent, el.getAttribute("aria-current")]));
    expect(items).toEqual([
      ["Glass", null],
      ["Midnight", null],
      ["Emerald", null],
      ["Sunset", "true"],
      ["Lavender", null],
    ]);
    // Choosing the current theme closes the menu and changes nothing else.
    await menu.getByRole("menuitem", { name: "Sunset" }).click();
    await menu.waitFor({ state: "detached" });
    expect(await button.getAttribute("aria-expanded")).toBe("false");
    expect(await bodyClasses(page)).toEqual(["dark", "theme-sunset"]);
    await page.context().close();
  });

  test("a click anywhere on the panel while it is open only closes it", async () => {
    const page = await harness.open();
    await page.getByRole("button", { name: "Select theme" }).click();
    await page.getByRole("menu").waitFor();
    // Lands on the click catcher, not on the card under it.
    await page.mouse.click(300, 160);
    await page.getByRole("menu").waitFor({ state: "detached" });
    expect(await page.getByRole("list", { name: "Subtasks for Deep Work Session" }).count()).toBe(0);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    // The theme button opens it again; from the keyboard it also closes it.
    const button = page.getByRole("button", { name: "Select theme" });
    await button.click();
    await page.getByRole("menu").waitFor();
    await button.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("menu").waitFor({ state: "detached" });
    await page.context().close();
  });

  test("the shortcuts hint stays reachable above the open menu, which stays open", async () => {
    const page = await harness.open({ width: 800 });
    await page.getByRole("button", { name: "Select theme" }).click();
    await page.getByRole("button", { name: "Dismiss hint" }).click();
    await page.getByRole("button", { name: "Dismiss hint" }).waitFor({ state: "detached" });
    expect(await page.getByRole("menu").count()).toBe(1);
    await page.context().close();
  });
});

describe("an unknown stored theme id", () => {
  test.each(["neon", "two words"])("%j gives the Glass colours, marks no item and is kept", async (themeId) => {
    const page = await harness.open({ storage: { "app-theme": themeId, "theme-mode": "light" } });
    expect(await themeColours(page)).toEqual(COLOURS.Glass!.light);
    expect(await storageItem(page, "app-theme")).toBe(themeId);
    await page.getByRole("button", { name: "Select theme" }).click();
    expect(await page.locator("[role=menuitem][aria-current]").count()).toBe(0);
    await page.getByRole("menuitem", { name: "Emerald" }).click();
    expect(await themeColours(page)).toEqual(COLOURS.Emerald!.light);
    expect(await storageItem(page, "app-theme")).toBe("emerald");
    expect(await taskRowLabels(page)).toHaveLength(3);
    await page.context().close();
  });
});

test("theme and mode are remembered at the next start", async () => {
  const page = await harness.open();
  await chooseTheme(page, "Lavender");
  await page.getByRole("button", { name: "Toggle theme" }).click();
  await page.reload();
  await page.getByRole("list", { name: "Todo list" }).waitFor();
  expect(await bodyClasses(page)).toEqual(["theme-lavender"]);
  expect(await themeColours(page)).toEqual(COLOURS.Lavender!.light);
  await page.context().close();
});
