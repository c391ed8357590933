/*
 * Ties an injected page script to a native handler through one script message: the script posts
 * it, the handler writes the line and then disconnects itself.
 */
#include "gtk/first_paint_probe.hpp"

#include <unistd.h>

namespace tidra::gtk {
namespace {

// The script and the signal detail below spell this name out again; all three must agree, or the
// message never reaches the handler.
constexpr char kHandlerName[] = "tidraFirstPaint";
constexpr char kProbeScript[] = R"js(
(() => {
  const report = () => requestAnimationFrame(() => requestAnimationFrame(() =>
    window.webkit.messageHandlers.tidraFirstPaint.postMessage(0)));
  if (document.readyState === "complete") report();
  else window.addEventListener("load", report, { once: true });
})();
)js";

void on_first_paint(WebKitUserContentManager* manager, WebKitJavascriptResult*, gpointer) {
  constexpr char kLine[] = "first-paint\n";
  // Reported once per launch; later loads of the page stay silent.
  if (write(STDOUT_FILENO, kLine, sizeof kLine - 1) < 0) return;
  // Matches on function and data together, so the null must equal the data given at connect. A
  // failed write returns before this, leaving the handler in place for the next load.
  g_signal_handlers_disconnect_by_func(manager, reinterpret_cast<gpointer>(on_first_paint), nullptr);
}

}  // namespace

void install_first_paint_probe(WebKitUserContentManager* manager) {
  webkit_user_content_manager_register_script_message_handler(manager, kHandlerName);
  g_signal_connect(manager, "script-message-received::tidraFirstPaint", G_CALLBACK(on_first_paint), nullptr);
  WebKitUserScript* script = webkit_user_script_new(kProbeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace tidra::gtk
