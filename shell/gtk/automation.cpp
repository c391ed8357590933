/*
 * Lets WebDriver drive the page view that is already open: when the web context reports a new
 * automation session, the handler describes the application to it and answers its request for a
 * web view with that existing view.
 */
#include "gtk/automation.hpp"

#include <string>

#include "core/settings.hpp"

namespace tidra::gtk {
namespace {

WebKitWebView* hand_over_view(WebKitAutomationSession*, gpointer page_view) { return WEBKIT_WEB_VIEW(page_view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer page_view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kProductName).c_str());
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_over_view), page_view);
}

}  // namespace

void serve_automation_sessions(WebKitWebContext* web_context, WebKitWebView* page_view) {
  // Tied to the page view's lifetime, so the handler is not called with a view that has been
  // destroyed.
  g_signal_connect_object(web_context, "automation-started", G_CALLBACK(on_automation_started), page_view,
                          G_CONNECT_DEFAULT);
}

}  // namespace tidra::gtk
