// How the list, its measures and each card name a card's element: by the
// task id it carries.

/** The attribute by which the list finds each card's element. */
export const CARD_ID_ATTRIBUTE = "data-task-id";

/** The cards drawn in `list` now, in the order drawn, with their task ids. */
export function drawnCards(list: HTMLElement): Array<[string, HTMLElement]> {
  const cards: Array<[string, HTMLElement]> = [];
  for (const child of Array.from(list.children)) {
    const id = child.getAttribute(CARD_ID_ATTRIBUTE);
    if (id !== null && child instanceof HTMLElement) cards.push([id, child]);
  }
  return cards;
}
