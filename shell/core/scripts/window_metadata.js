// The labels of the window and the web view this page lives in.
(() => {
  const windowLabel = @WINDOW_LABEL@;
  const webviewLabel = @WEBVIEW_LABEL@;
  window.__TIDRA_INTERNALS__.metadata = Object.freeze({
    currentWindow: Object.freeze({ label: windowLabel }),
    currentWebview: Object.freeze({ windowLabel, label: webviewLabel }),
  });
})();
