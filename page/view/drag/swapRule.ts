// When a dragged card passes its neighbour. Boxes are the cards' layout slots
// (whole cards, open subtask panels included) in one vertical coordinate
// system, in list order; the dragged card is drawn at its slot plus `offset`.

export interface CardBox {
  readonly id: string;
  readonly top: number;
  readonly bottom: number;
}

/**
 * The index of the neighbour that the card at `index` has passed, or -1.
 * Moving down (positive velocity) the card's bottom edge must lie strictly
 * below the midpoint of the card after it; moving up its top edge strictly
 * above the midpoint of the card before it. No velocity, no direction.
 */
export function passedNeighbour(boxes: readonly CardBox[], index: number, offset: number, velocity: number): number {
  const card = boxes[index];
  if (!card || velocity === 0) return -1;
  const step = velocity > 0 ? 1 : -1;
  const neighbour = boxes[index + step];
  if (!neighbour) return -1;
  const midpoint = (neighbour.top + neighbour.bottom) / 2;
  const passed = step > 0 ? card.bottom + offset > midpoint : card.top + offset < midpoint;
  return passed ? index + step : -1;
}
