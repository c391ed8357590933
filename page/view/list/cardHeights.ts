// Every height the card list assumes before it has drawn a card, px. A drawn
// card's measured height always wins; these place the cards not yet drawn,
// so the page has its full height and a scroll bar of the right length.
// A browser test draws cards and checks each constant against them.

/** Space between two cards (the list's gap). */
export const CARD_GAP = 10;
/** The list's own space above its first card. */
export const LIST_PADDING_TOP = 12;
/** A collapsed card with a one-line task: the row inside two 1 px borders. */
export const ROW_CARD_HEIGHT = { narrow: 50, wide: 56.5 } as const;
/** Where the wide layout, with its taller rows, begins (the sm breakpoint). */
export const WIDE_FROM = 640;
/** An open subtask panel without rows: rule, paddings and the add-subtask form. */
export const EMPTY_PANEL_HEIGHT = 47;
/** One one-line subtask row, and the gap between two rows. */
export const SUBTASK_ROW_HEIGHT = 24;
export const SUBTASK_GAP = 4;

/** A card's height before it has been drawn at this window width: one-line texts assumed. */
export function estimateCardHeight(
  task: { readonly expanded: boolean; readonly subtasks: readonly unknown[] },
  windowWidth: number,
): number {
  const card = windowWidth >= WIDE_FROM ? ROW_CARD_HEIGHT.wide : ROW_CARD_HEIGHT.narrow;
  if (!task.expanded) return card;
  const rows = task.subtasks.length;
  const rowsHeight = rows === 0 ? 0 : rows * SUBTASK_ROW_HEIGHT + (rows - 1) * SUBTASK_GAP;
  return card + EMPTY_PANEL_HEIGHT + rowsHeight;
}
