// Keeps the window on the app's own page: every load of another address and
// every request for a new window is refused before it starts (WebKit's
// policy decisions). Drops on the page therefore never navigate either.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace tidra::gtk {

// `app_origin` is the origin of the app's page (app_origin in core/navigation).
// The lock lives as long as the view.
void lock_navigation(WebKitWebView* view, std::string app_origin);

}  // namespace tidra::gtk
