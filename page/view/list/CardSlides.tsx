// Reads the cards' places just before a change of the list reaches the page
// and slides every card that moved, before the frame shows the change. A
// class component: only getSnapshotBeforeUpdate runs before React changes the
// DOM, and a card's old place is known only then (a panel opening above it may
// have moved it since the last change).
import { Component, type RefObject } from "react";
import { CARD_ID_ATTRIBUTE } from "../drag/useCardDrag";
import { slideCard, slideOffset, slideOffsets, type CardPlace } from "./cardSlides";

interface CardSlidesProps {
  readonly listRef: RefObject<HTMLElement | null>;
  /** A new value for every change that may move cards; scrolling keeps it. */
  readonly change: unknown;
  /** The card under the pointer in a drag: it follows the pointer, not its place. */
  readonly heldId: string | null;
}

function drawnCards(list: HTMLElement): Array<[string, HTMLElement]> {
  const cards: Array<[string, HTMLElement]> = [];
  for (const child of Array.from(list.children)) {
    const id = child.getAttribute(CARD_ID_ATTRIBUTE);
    if (id !== null && child instanceof HTMLElement) cards.push([id, child]);
  }
  return cards;
}

export class CardSlides extends Component<CardSlidesProps> {
  override getSnapshotBeforeUpdate(previous: CardSlidesProps): Map<string, CardPlace> | null {
    const list = this.props.listRef.current;
    if (previous.change === this.props.change || !list) return null;
    const places = new Map<string, CardPlace>();
    for (const [id, card] of drawnCards(list)) {
      const laidOut = card.offsetTop;
      places.set(id, { laidOut, drawn: laidOut + slideOffset(card) });
    }
    return places;
  }

  override componentDidUpdate(
    _props: CardSlidesProps,
    _state: unknown,
    before: ReadonlyMap<string, CardPlace> | null,
  ): void {
    const list = this.props.listRef.current;
    if (!before || !list) return;
    const cards = drawnCards(list).filter(([id]) => id !== this.props.heldId);
    const offsets = slideOffsets(before, new Map(cards.map(([id, card]) => [id, card.offsetTop])));
    for (const [id, card] of cards) {
      const offset = offsets.get(id);
      if (offset !== undefined) slideCard(card, offset);
    }
  }

  override render() {
    return null;
  }
}
