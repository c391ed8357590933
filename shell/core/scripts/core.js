// The shell's core page functions: the bridge pattern, the request
// dispatcher, the callback registry, invoke, file-path-to-asset-URL
// conversion and the event system.
(() => {
  const internals = window.__TIDRA_INTERNALS__;

  // Requests go straight to the shell; there is no isolating frame.
  internals.pattern = Object.freeze({ pattern: 'plain' });

  // --- callback registry ---
  const callbacks = new Map();

  const freshId = () => {
    const word = new Uint32Array(1);
    do {
      window.crypto.getRandomValues(word);
    } while (callbacks.has(word[0]));
    return word[0];
  };

  // Keeps `callback` under a fresh random 32-bit id; a one-shot callback
  // removes itself when it runs.
  const registerCallback = (callback, once = false) => {
    const id = freshId();
    callbacks.set(id, (value) => {
      if (once) callbacks.delete(id);
      return callback(value);
    });
    return id;
  };
  const unregisterCallback = (id) => {
    callbacks.delete(id);
  };
  const runCallback = (id, value) => {
    const callback = callbacks.get(id);
    if (callback) callback(value);
  };

  // --- the dispatcher (plain pattern): post, then settle from the reply ---
  const settle = (request, replyText) => {
    let reply;
    try {
      reply = JSON.parse(replyText);
    } catch {
      reply = null;
    }
    if (reply && reply.ok === true) runCallback(request.callback, reply.value);
    else if (reply && reply.ok === false) runCallback(request.error, reply.error);
    else runCallback(request.error, 'invalid reply from the shell');
  };

  const dispatch = (request) => {
    internals.postCommand(request).then(
      (replyText) => settle(request, replyText),
      (failure) => runCallback(request.error, failure instanceof Error ? failure.message : String(failure)),
    );
  };

  // --- sending, with a queue while the dispatcher is not yet defined ---
  const queued = [];
  let retryTimer = null;

  const flushQueue = () => {
    retryTimer = null;
    if (typeof internals.dispatch !== 'function') {
      retryTimer = window.setTimeout(flushQueue, 50);
      return;
    }
    while (queued.length > 0) internals.dispatch(queued.shift());
  };

  const send = (request) => {
    if (typeof internals.dispatch === 'function' && queued.length === 0) {
      internals.dispatch(request);
      return;
    }
    queued.push(request);
    if (retryTimer === null) retryTimer = window.setTimeout(flushQueue, 50);
  };

  // --- invoke ---
  const invoke = (cmd, args = {}, options) =>
    new Promise((resolve, reject) => {
      // Running either callback removes both.
      const callback = registerCallback((value) => {
        unregisterCallback(error);
        resolve(value);
      }, true);
      const error = registerCallback((reason) => {
        unregisterCallback(callback);
        reject(reason);
      }, true);
      send({ cmd, callback, error, payload: args, options });
    });

  // --- file paths as asset-scheme URLs ---
  const convertFileSrc = (filePath, protocol = 'asset') =>
    `${protocol}://localhost/${encodeURIComponent(filePath)}`;

  // --- events between page and shell ---
  const listeners = new Map(); // event name -> Set of callback ids

  const listen = (event, handler, target = { kind: 'Any' }) => {
    const id = registerCallback(handler);
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(id);
    const unlisten = () => {
      listeners.get(event)?.delete(id);
      unregisterCallback(id);
      return invoke('plugin:event|unlisten', { event, eventId: id });
    };
    return invoke('plugin:event|listen', { event, target, handler: id }).then(
      () => unlisten,
      (reason) => {
        listeners.get(event)?.delete(id);
        unregisterCallback(id);
        throw reason;
      },
    );
  };

  const emit = (event, payload) => invoke('plugin:event|emit', { event, payload });
  const emitTo = (target, event, payload) => invoke('plugin:event|emit_to', { target, event, payload });

  // The shell delivers an event to the page's listeners through this.
  const deliverEvent = (event, payload) => {
    for (const id of listeners.get(event) ?? []) runCallback(id, { event, id, payload });
  };

  Object.assign(internals, {
    registerCallback,
    unregisterCallback,
    runCallback,
    dispatch,
    invoke,
    convertFileSrc,
    events: Object.freeze({ listen, emit, emitTo, deliver: deliverEvent }),
  });
})();
