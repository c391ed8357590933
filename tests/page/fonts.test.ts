// Inter for every language it covers: task texts in Polish, Russian, Greek and
// Vietnamese are drawn in Inter, whose subsets the page loads as its own files
// only when its text needs them; characters Inter lacks fall to system fonts.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { listJson, useBrowser } from "./harness";

const harness = useBrowser();

const TEXTS = {
  polish: "Zażółć gęślą jaźń",
  russian: "Привет, мир",
  greek: "Γειά σου κόσμε",
  vietnamese: "Tiếng Việt",
} as const;

/** What the font loading API reports for the drawn text `text`. */
interface FontReport {
  /** The shorthand the text is drawn with, e.g. "400 14px Inter". */
  readonly font: string;
  /** document.fonts.check for that font and the text. */
  readonly checked: boolean;
  /** Characters no loaded Inter face of the text's weight covers. */
  readonly uncovered: string[];
  /** Characters some Inter face (loaded or not) of any weight covers. */
  readonly inInter: string[];
}

function fontReport(page: Page, text: string): Promise<FontReport> {
  return page.evaluate(async (text) => {
    await document.fonts.ready;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    let holder: Element | null = null;
    for (let node = walker.nextNode(); node; node = walker.nextNode())
      if (node.textContent === text) holder = node.parentElement;
    if (!holder) throw new Error(`no element draws ${JSON.stringify(text)}`);
    const style = getComputedStyle(holder);
    const family = (style.fontFamily.split(",")[0] ?? "").trim().replace(/^["']|["']$/g, "");
    const font = `${style.fontWeight} ${style.fontSize} ${family}`;
    const ranges = (face: FontFace) =>
      face.unicodeRange.split(",").map((part) => {
        const [from = "", to = from] = part.trim().replace(/^U\+/i, "").split("-");
        return [parseInt(from, 16), parseInt(to, 16)] as const;
      });
    const covers = (face: FontFace, code: number) => ranges(face).some(([from, to]) => code >= from && code <= to);
    const inter = [...document.fonts].filter((face) => face.family.replace(/["']/g, "") === "Inter");
    const chars = [...new Set([...text].filter((c) => c.trim() !== ""))];
    const uncovered = chars.filter((c) => {
      const code = c.codePointAt(0)!;
      return !inter.some((face) => face.status === "loaded" && face.weight === style.fontWeight && covers(face, code));
    });
    const inInter = chars.filter((c) => inter.some((face) => covers(face, c.codePointAt(0)!)));
    return { font, checked: document.fonts.check(font, text), uncovered, inInter };
  }, text);
}

function fontRequests(page: Page): string[] {
  const paths: string[] = [];
  page.on("request", (request) => {
    const path = new URL(request.url()).pathname;
    if (path.endsWith(".woff2")) paths.push(path);
  });
  return paths;
}

describe("task texts beyond basic Latin", () => {
  test.each(Object.entries(TEXTS))("%s text is drawn in Inter, every character from a loaded face", async (_, text) => {
    const page = await harness.open({ storage: { "tidra-todos": listJson([{ id: "1", text }]) } });
    await expect.poll(async () => (await fontReport(page, text)).uncovered).toEqual([]);
    const report = await fontReport(page, text);
    expect(report.font).toMatch(/ Inter$/);
    expect(report.checked).toBe(true);
    await page.context().close();
  });

  test("the page loads only the subsets its text needs, all from its own origin", async () => {
    const page = await harness.open({ settle: false });
    const requests = fontRequests(page);
    const all: URL[] = [];
    page.on("request", (request) => all.push(new URL(request.url())));
    await page.evaluate(
      (list) => localStorage.setItem("tidra-todos", list),
      listJson([{ id: "1", text: TEXTS.russian }]),
    );
    await page.reload();
    await page.getByRole("list", { name: "Todo list" }).waitFor();
    await expect.poll(async () => (await fontReport(page, TEXTS.russian)).uncovered).toEqual([]);
    await page.evaluate(() => document.fonts.ready);
    const subset = (path: string) => /^\/assets\/inter-([a-z-]+)-\d00-normal-[\w-]+\.woff2$/.exec(path)?.[1];
    const subsets = new Set(requests.map(subset));
    expect(subsets.has("cyrillic")).toBe(true);
    expect(subsets.has(undefined)).toBe(false);
    for (const unneeded of ["greek", "greek-ext", "vietnamese", "cyrillic-ext"])
      expect(subsets.has(unneeded)).toBe(false);
    const origin = new URL(harness.url()).origin;
    expect(all.filter((url) => url.origin !== origin).map(String)).toEqual([]);
    await page.context().close();
  });

  test("CJK and emoji, which Inter lacks, fall to the system's fonts and still show", async () => {
    const text = "日本語 テスト 🎉";
    const page = await harness.open({ storage: { "tidra-todos": listJson([{ id: "1", text }]) } });
    const report = await fontReport(page, text);
    expect(report.inInter).toEqual([]);
    const width = await page
      .getByText(text, { exact: true })
      .first()
      .evaluate((el) => el.getBoundingClientRect().width);
    expect(width).toBeGreaterThan(0);
    await page.context().close();
  });
});
