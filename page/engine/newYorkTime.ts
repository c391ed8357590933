// Date rules are checked in one fixed zone with daylight saving. The suite
// script sets TZ for the process as well; assigning it here makes single test
// files runnable on their own (Node applies a new TZ at once in its own process).

export const TEST_TIME_ZONE = "America/New_York";

export function useNewYorkTime(): void {
  process.env.TZ = TEST_TIME_ZONE;
  const winter = new Date(2026, 0, 15).getTimezoneOffset();
  const summer = new Date(2026, 6, 15).getTimezoneOffset();
  if (winter !== 300 || summer !== 240) {
    throw new Error(`these tests need the local time zone ${TEST_TIME_ZONE} (got offsets ${winter}/${summer})`);
  }
}
