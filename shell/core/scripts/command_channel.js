// The transport of the command channel: one JSON message per request, posted
// to the shell's script-message handler, whose reply settles the request.
// The invoke key stays inside this closure and is added to every request.
(() => {
  const internals = window.__TIDRA_INTERNALS__;
  const invokeKey = @INVOKE_KEY@;
  const handlerName = @HANDLER_NAME@;

  // Taken now, before any page script runs, so later changes to
  // window.webkit, JSON or the handler's methods cannot read or redirect the
  // requests (and the invoke key in them).
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers ? handlers[handlerName] : undefined;
  const post = handler ? Function.prototype.bind.call(handler.postMessage, handler) : undefined;
  const stringify = JSON.stringify;
  const fromEntries = Object.fromEntries;
  const arrayFrom = Array.from;
  const isView = ArrayBuffer.isView;

  // Maps become objects; byte buffers and typed arrays become arrays of numbers.
  const toJsonValue = (_key, value) => {
    if (value instanceof Map) return fromEntries(value);
    if (value instanceof ArrayBuffer) return arrayFrom(new Uint8Array(value));
    if (isView(value)) {
      return value instanceof DataView
        ? arrayFrom(new Uint8Array(value.buffer, value.byteOffset, value.byteLength))
        : arrayFrom(value);
    }
    return value;
  };

  // Resolves with the shell's reply text; rejects when the message cannot be sent.
  const postCommand = (request) => {
    if (!post) return Promise.reject(new Error('the command channel is not available'));
    let text;
    try {
      text = stringify({ ...request, invokeKey }, toJsonValue);
    } catch (error) {
      return Promise.reject(error);
    }
    return post(text);
  };

  Object.defineProperty(internals, 'postCommand', {
    value: postCommand,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
