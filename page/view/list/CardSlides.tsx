// Reads the cards' boxes just before a change of the list reaches the page
// and slides every card that moved or changed height, before the frame shows
// the change. A class component: only getSnapshotBeforeUpdate runs before
// React changes the DOM, and a card's old box is known only then (a panel
// opening above it may have moved it since the last change).
import { Component, type RefObject } from "react";
import { drawnCards } from "./cardIdentity";
import { createCardSlider, slideStarts, type CardBox, type CardPlace } from "./cardSlides";

interface CardSlidesProps {
  readonly listRef: RefObject<HTMLElement | null>;
  /** A new value for every change that may move cards; scrolling keeps it. */
  readonly change: unknown;
  /** The card under the pointer in a drag: it follows the pointer, not its place. */
  readonly heldId: string | null;
}

const laidOutBox = (card: HTMLElement): CardBox => ({ top: card.offsetTop, height: card.offsetHeight });

export class CardSlides extends Component<CardSlidesProps> {
  private readonly slider = createCardSlider();

  override getSnapshotBeforeUpdate(previous: CardSlidesProps): Map<string, CardPlace> | null {
    const list = this.props.listRef.current;
    if (previous.change === this.props.change || !list) return null;
    const places = new Map<string, CardPlace>();
    for (const [id, card] of drawnCards(list)) {
      const laidOut = laidOutBox(card);
      places.set(id, { laidOut, drawn: this.slider.drawnBox(card, laidOut) });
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
    const boxes = new Map(cards.map(([id, card]) => [id, laidOutBox(card)]));
    const starts = slideStarts(before, boxes);
    for (const [id, card] of cards) {
      const start = starts.get(id);
      if (start !== undefined) this.slider.slide(card, start, boxes.get(id)!.height);
    }
  }

  override render() {
    return null;
  }
}
