import { describe, expect, it } from "vitest";
import { formatDateLine } from "./Header";

describe("formatDateLine", () => {
  // Every day of a leap year reads as the US English long date format does.
  it("matches the en-US long weekday, month and day for every day of 2028", () => {
    const intl = new Intl.DateTimeFormat("en-US", { weekday: "long", month: "long", day: "numeric" });
    const next = (day: Date) => new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1);
    for (let day = new Date(2028, 0, 1); day.getFullYear() === 2028; day = next(day)) {
      expect(formatDateLine(day)).toBe(intl.format(day));
    }
  });
});
