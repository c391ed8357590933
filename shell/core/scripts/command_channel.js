// The transport of the command channel: one JSON message per request, posted
// to the shell's script-message handler, whose reply settles the request.
// The invoke key stays inside this closure and is added to every request.
(() => {
  const internals = window.__TIDRA_INTERNALS__;
  const invokeKey = @INVOKE_KEY@;
  const handlerName = @HANDLER_NAME@;

  // Taken now, before any page script runs, so later changes to
  // window.webkit cannot redirect the channel.
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers ? handlers[handlerName] : undefined;

  // Maps become objects; byte buffers and typed arrays become arrays of numbers.
  const toJsonValue = (_key, value) => {
    if (value instanceof Map) return Object.fromEntries(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (ArrayBuffer.isView(value)) {
      return value instanceof DataView
        ? Array.from(new Uint8Array(value.buffer, value.byteOffset, value.byteLength))
        : Array.from(value);
    }
    return value;
  };

  // Resolves with the shell's reply text; rejects when the message cannot be sent.
  const postCommand = (request) => {
    if (!handler) return Promise.reject(new Error('the command channel is not available'));
    let text;
    try {
      text = JSON.stringify({ ...request, invokeKey }, toJsonValue);
    } catch (error) {
      return Promise.reject(error);
    }
    return handler.postMessage(text);
  };

  Object.defineProperty(internals, 'postCommand', {
    value: postCommand,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
