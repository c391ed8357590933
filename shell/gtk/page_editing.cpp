/*
 * Sends undo and redo steps to the page as scripts and falls back on the web view's editing
 * command once the answer is in. In the other direction, state messages from the page switch the
 * menu actions on and off. The two paths share no state: taking a step does not itself change the
 * actions here.
 */
#include "gtk/page_editing.hpp"

#include <memory>
#include <string>

#include "contract/shell_page.hpp"
#include "core/page_calls.hpp"

namespace tidra::gtk {
namespace {

const char* editing_command(EditStep step) {
  return step == EditStep::Undo ? WEBKIT_EDITING_COMMAND_UNDO : WEBKIT_EDITING_COMMAND_REDO;
}

// Carries the step across the asynchronous call; the strong reference keeps the view alive until
// the answer has been handled.
struct PendingStep {
  GObjectPtr<WebKitWebView> web_view;
  EditStep step;
};

void on_step_answered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingStep> pending(static_cast<PendingStep*>(data));
  ErrorSlot error;
  const GObjectPtr<JSCValue> value =
      adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, error.out()));
  // Anything but the page's "true" (a text field has focus, no page yet, an
  // error) leaves the step to the web view's text editing.
  if (value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get())) return;
  webkit_web_view_execute_editing_command(pending->web_view.get(), editing_command(pending->step));
}

void on_edit_state(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  const GCharPtr text(jsc_value_to_string(value));
  const auto state = read_edit_menu_state(text.get());
  if (!state) return;  // not a report: the items stay as they are
  auto* actions = static_cast<GActionMap*>(data);
  const auto enable = [actions](const char* name, bool enabled) {
    // The type check is false for null as well, so a missing action is skipped just like one of
    // another kind.
    if (GAction* action = g_action_map_lookup_action(actions, name); G_IS_SIMPLE_ACTION(action)) {
      g_simple_action_set_enabled(G_SIMPLE_ACTION(action), enabled);
    }
  };
  enable("undo", state->undo);
  enable("redo", state->redo);
}

}  // namespace

void run_page_edit_step(WebKitWebView* web_view, EditStep step) {
  const std::string script = page_call_script(
      step == EditStep::Undo ? contract::page_functions::kEditUndo : contract::page_functions::kEditRedo, "");
  // Returns before the page has answered; on_step_answered takes ownership of the PendingStep and
  // frees it on every path.
  webkit_web_view_evaluate_javascript(web_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, &on_step_answered, new PendingStep{retain(web_view), step});
}

SignalConnection follow_page_edit_state(WebKitUserContentManager* manager, GActionMap* actions) {
  const std::string handler(contract::message_handlers::kEditState);
  webkit_user_content_manager_register_script_message_handler(manager, handler.c_str());
  // The detail after "::" limits the connection to this handler's messages; others sent through
  // the same manager do not reach on_edit_state.
  const std::string signal = "script-message-received::" + handler;
  return {manager, g_signal_connect(manager, signal.c_str(), G_CALLBACK(&on_edit_state), actions)};
}

}  // namespace tidra::gtk
