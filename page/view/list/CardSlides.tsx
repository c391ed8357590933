// Reads the cards' boxes just before a change of the list reaches the page
// and slides every card that moved or changed height, before the frame shows
// the change. A class component: only getSnapshotBeforeUpdate runs before
// React changes the DOM, and a card's old box is known only then (a panel
// opening above it may have moved it since the last change).
import { Component, type RefObject } from "react";
import type { TaskList } from "../../engine";
import { drawnCards } from "./cardIdentity";
import { createCardSlider, mayHaveMoved, slideStarts, textChanged, type CardBox, type CardPlace } from "./cardSlides";

interface CardSlidesProps {
  readonly listRef: RefObject<HTMLElement | null>;
  /** A new value for every change of the list that may move cards; scrolling keeps it. */
  readonly change: unknown;
  /** A new value whenever an edit begins, ends or its text changes (its field can take another height). */
  readonly editing: unknown;
  readonly tasks: TaskList;
  readonly indexById: ReadonlyMap<string, number>;
  /** The card under the pointer in a drag: it follows the pointer, not its place. */
  readonly heldId: string | null;
}

const laidOutBox = (card: HTMLElement): CardBox => ({ top: card.offsetTop, height: card.offsetHeight });

interface Snapshot {
  readonly places: ReadonlyMap<string, CardPlace>;
  /** The drawn cards' ids in order. */
  readonly ids: readonly string[];
  /** Drawn cards that may have changed height at once: a text changed, or the task left the list. */
  readonly resized: ReadonlySet<string>;
  /** An edit began, ended or changed: every box is read. */
  readonly editingChanged: boolean;
  /** The space standing for undrawn cards above the drawn ones: when it changes, every box is read. */
  readonly spaceBefore: string;
}

const spaceAbove = (list: HTMLElement) => list.style.getPropertyValue("--space-before");

export class CardSlides extends Component<CardSlidesProps> {
  private readonly slider = createCardSlider();

  override getSnapshotBeforeUpdate(previous: CardSlidesProps): Snapshot | null {
    const { listRef, change, editing, tasks, indexById } = this.props;
    const list = listRef.current;
    if ((previous.change === change && previous.editing === editing) || !list) return null;
    const places = new Map<string, CardPlace>();
    const drawn = drawnCards(list);
    const resized = new Set<string>();
    for (const [id, card] of drawn) {
      const laidOut = laidOutBox(card);
      places.set(id, { laidOut, drawn: this.slider.drawnBox(card, laidOut) });
      const was = previous.tasks[previous.indexById.get(id) ?? -1];
      const now = tasks[indexById.get(id) ?? -1];
      if (was === undefined || now === undefined || textChanged(was, now)) resized.add(id);
    }
    return {
      places,
      ids: drawn.map(([id]) => id),
      resized,
      editingChanged: previous.editing !== editing,
      spaceBefore: spaceAbove(list),
    };
  }

  override componentDidUpdate(_props: CardSlidesProps, _state: unknown, snapshot: Snapshot | null): void {
    const list = this.props.listRef.current;
    if (!snapshot || !list) return;
    const drawn = drawnCards(list);
    // Panels and rows open and close through their own motion, frame by
    // frame; only cards above a card, or its own text, move it at once. With
    // none of them changed, no box is read, so the change lays nothing out.
    const readAll = snapshot.editingChanged || spaceAbove(list) !== snapshot.spaceBefore;
    const ids = drawn.map(([id]) => id);
    if (!readAll && !mayHaveMoved(snapshot.ids, ids, snapshot.resized)) return;
    const before = snapshot.places;
    const cards = drawn.filter(([id]) => id !== this.props.heldId);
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
