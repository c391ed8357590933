// The shortcuts dialog and the shortcuts hint.
import { expect, test } from "vitest";
import { shortcutsDialogRows, shortcutsHintPieces } from "../../page/engine/keyActions";
import { storageItem, taskRowLabels, useBrowser } from "./harness";

const harness = useBrowser();

test("the dialog lists the shortcuts of the table of keys and closes by its button or its backdrop, not by a click inside", async () => {
  const page = await harness.open();
  await page.getByRole("button", { name: "Keyboard shortcuts" }).click();
  const dialog = page.getByRole("dialog", { name: "Keyboard Shortcuts" });
  await dialog.waitFor();
  expect(await dialog.getAttribute("aria-modal")).toBe("true");
  const rows = await dialog.locator(".grid > span").allInnerTexts();
  const pairs = [];
  for (let i = 0; i < rows.length; i += 2) pairs.push([rows[i], rows[i + 1]!.replace(/\s+/g, " ").trim()]);
  // As the table of keys states them: pieces joined by " + ", alternatives side by side.
  expect(pairs).toEqual(
    shortcutsDialogRows().map(({ description, keys }) => [
      description,
      keys.map((piece) => piece.join(" ")).join(" + "),
    ]),
  );
  // The dialog does not take focus.
  expect(await page.evaluate(() => document.activeElement?.tagName)).not.toBe("DIALOG");
  await dialog.getByText("Toggle this menu").click();
  expect(await dialog.count()).toBe(1);
  await dialog.getByRole("button", { name: "Close shortcuts menu" }).click();
  await dialog.waitFor({ state: "detached" });
  await page.getByRole("button", { name: "Keyboard shortcuts" }).click();
  await dialog.waitFor();
  // The backdrop lies over the cards: a click there closes the dialog only.
  await page.mouse.click(20, 20);
  await dialog.waitFor({ state: "detached" });
  expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
  await page.context().close();
});

test("while the dialog is open the keys still act on the list", async () => {
  const page = await harness.open();
  await page.getByRole("button", { name: "Keyboard shortcuts" }).click();
  await page.getByRole("dialog").waitFor();
  await page.keyboard.press("/");
  await page.keyboard.type("Behind the dialog");
  await page.keyboard.press("Enter");
  await expect.poll(() => taskRowLabels(page)).toContain("Task: Behind the dialog. Active. 0 subtasks.");
  expect(await page.getByRole("dialog").count()).toBe(1);
  await page.context().close();
});

test("the hint shows the main keys and, once dismissed, stays away after a restart", async () => {
  const page = await harness.open({ width: 800 });
  const dismiss = page.getByRole("button", { name: "Dismiss hint" });
  const hint = dismiss.locator("xpath=..");
  expect((await hint.locator("p").innerText()).replace(/\s+/g, " ")).toBe(
    shortcutsHintPieces()
      .map(([cap, words]) => `${cap} ${words}`)
      .join(" • "),
  );
  expect(await storageItem(page, "hideShortcutsHint")).toBeNull();
  await dismiss.click();
  await dismiss.waitFor({ state: "detached" });
  expect(await storageItem(page, "hideShortcutsHint")).toBe("true");
  await page.reload();
  await page.getByRole("list", { name: "Todo list" }).waitFor();
  // The hint would be drawn with the first drawing, before the list.
  expect(await page.getByRole("button", { name: "Dismiss hint" }).count()).toBe(0);
  await page.context().close();
});
