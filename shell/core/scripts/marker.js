// Tells the page it runs inside the Tidra shell and creates the shell's
// internal namespace (with an empty plug-in table) once per page.
(() => {
  if (!Object.prototype.hasOwnProperty.call(window, '__TIDRA_SHELL__')) {
    Object.defineProperty(window, '__TIDRA_SHELL__', {
      value: true,
      writable: false,
      configurable: false,
      enumerable: false,
    });
  }
  if (!window.__TIDRA_INTERNALS__) {
    Object.defineProperty(window, '__TIDRA_INTERNALS__', {
      value: { plugins: {} },
      writable: false,
      configurable: false,
      enumerable: false,
    });
  }
})();
