// The web context every web view of the app shares: persistent website data
// under the app's identifier, the web process sandbox, the app scheme and,
// in WebDriver builds only, automation.
#pragma once

#include <webkit2/webkit2.h>

#include "core/app_context.hpp"
#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {

// `context` must outlive the returned web context (its scheme handler reads it).
GObjectPtr<WebKitWebContext> create_web_context(const AppContext& context, bool allow_automation);

}  // namespace tidra::gtk
