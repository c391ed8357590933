// Lets the page move and zoom the window from elements that carry the
// drag-region attribute: a primary press starts a native window drag, and
// the release of a double click at the spot of its second press toggles
// maximize. Only the element that receives the event counts; its ancestors
// and children are not consulted. The value "false" means unmarked.
(() => {
  const attribute = @DRAG_ATTRIBUTE@;
  const primaryButton = 0;
  let doubleClickX = 0;
  let doubleClickY = 0;

  // Primary presses of this document, counted as the shell counts them, so a
  // drag request names the press it belongs to: the shell moves the window
  // only while that very press is held. Counted first (capturing, from the
  // start), so no page listener can hide a press from the count.
  let presses = 0;
  window.addEventListener(
    'mousedown',
    (event) => {
      if (event.isTrusted && event.button === primaryButton) presses += 1;
    },
    true,
  );

  const isMarked = (target) => {
    if (!target || typeof target.getAttribute !== 'function') return false;
    const value = target.getAttribute(attribute);
    return value !== null && value !== 'false';
  };

  const invoke = (command, args) => {
    const request = window.__TIDRA_INTERNALS__.invoke(command, args);
    // The outcome does not matter here: a refused or failed command simply
    // leaves the window as it is.
    request.catch(() => {});
  };

  document.addEventListener('mousedown', (event) => {
    if (!isMarked(event.target) || event.button !== primaryButton) return;
    if (event.detail === 2) {
      doubleClickX = event.clientX;
      doubleClickY = event.clientY;
      return;
    }
    if (event.detail !== 1) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    invoke(@START_DRAGGING@, { press: presses });
  });

  document.addEventListener('mouseup', (event) => {
    if (
      isMarked(event.target) &&
      event.button === primaryButton &&
      event.detail === 2 &&
      event.clientX === doubleClickX &&
      event.clientY === doubleClickY
    ) {
      invoke(@TOGGLE_MAXIMIZE@);
    }
  });
})();
