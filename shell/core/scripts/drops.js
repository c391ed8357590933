// What a drop from outside does to the page: text, a link or a file dropped
// on an editable text field is typed into it at its caret (a file as its
// path, handed over by the shell); a drop anywhere else does nothing.
// Nothing dropped ever loads in the window.
(() => {
  const textInputTypes = new Set(['text', 'search', 'url', 'email', 'tel', 'password']);

  const editableField = (target) => {
    if (!(target instanceof Element)) return null;
    if (target instanceof HTMLTextAreaElement) return target.disabled || target.readOnly ? null : target;
    if (target instanceof HTMLInputElement) {
      return textInputTypes.has(target.type) && !target.disabled && !target.readOnly ? target : null;
    }
    return target.isContentEditable ? target : null;
  };

  const filePath = (uri) => {
    try {
      const url = new URL(uri);
      return url.protocol === 'file:' ? decodeURIComponent(url.pathname) : uri;
    } catch {
      return uri;
    }
  };

  const droppedText = (data) => {
    if (!data) return '';
    const uris = (data.getData('text/uri-list') || '')
      .split(/\r?\n/)
      .map((line) => line.trim())
      .filter((line) => line && !line.startsWith('#'));
    const text = data.getData('text/plain');
    if (text) return uris.length > 0 && uris[0] === text.trim() ? filePath(text.trim()) : text;
    if (uris.length > 0) return uris.map(filePath).join(' ');
    // WebKit keeps a dropped file's address out of the uri list and shows it
    // only as a link in the markup it makes for the drop.
    const markup = data.getData('text/html');
    if (markup) {
      const links = new DOMParser().parseFromString(markup, 'text/html').querySelectorAll('a[href]');
      const addresses = Array.from(links, (link) => filePath(link.getAttribute('href')));
      if (addresses.length > 0) return addresses.join(' ');
    }
    return Array.from(data.files || [], (file) => file.name).join(' ');
  };

  // Taking part in every drag keeps WebKit's own drop handling (which loads
  // a dropped link outside a field) out of the way.
  const over = (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = editableField(event.target) ? 'copy' : 'none';
  };
  window.addEventListener('dragenter', over, true);
  window.addEventListener('dragover', over, true);

  const typeInto = (field, text) => {
    if (document.activeElement !== field) {
      field.focus();
      if (typeof field.setSelectionRange === 'function') {
        field.setSelectionRange(field.value.length, field.value.length);
      }
    }
    // Typed as the user would type it, so the page's input handlers see it.
    return document.execCommand('insertText', false, text);
  };

  window.addEventListener(
    'drop',
    (event) => {
      event.preventDefault();
      event.stopPropagation();
      const field = editableField(event.target);
      const text = field ? droppedText(event.dataTransfer) : '';
      if (text) typeInto(field, text);
    },
    true,
  );

  // Files dropped from another program reach the page with neither their
  // paths nor their contents; the shell reads the paths from the drop itself
  // and hands them here with the drop point (viewport pixels). True when a
  // text field was at that point and took the text.
  const elementFromPoint = document.elementFromPoint.bind(document);
  Object.defineProperty(window, @DROP_INSERT_FUNCTION@, {
    value: Object.freeze((text, x, y) => {
      if (typeof text !== 'string' || !text || !Number.isFinite(x) || !Number.isFinite(y)) return false;
      const field = editableField(elementFromPoint(x, y));
      return field ? typeInto(field, text) : false;
    }),
  });
})();
