// WebDriver support (test builds only): hands the app's one web view to a
// WebKit automation session, so WebKitWebDriver drives the real window.
#pragma once

#include <webkit2/webkit2.h>

namespace tidra::gtk {

// `page_view` must have been created controlled by automation and must
// outlive `web_context`'s automation sessions (it does: both end with the app).
void serve_automation_sessions(WebKitWebContext* web_context, WebKitWebView* page_view);

}  // namespace tidra::gtk
