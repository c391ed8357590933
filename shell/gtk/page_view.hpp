// The web view of window `main`: start-up scripts in the main frame, then the
// page (the embedded page origin, or the development page).
#pragma once

#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "core/settings.hpp"
#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {

struct PageViewSetup {
  WebKitWebContext* web_context = nullptr;
  // Injected into the main frame only, at document start, in this order.
  std::vector<std::string> startup_scripts;
  // WebKit URL patterns of the documents the scripts are injected into
  // (app_document_patterns); must not be empty.
  std::vector<std::string> script_allow_list;
  // Set in WebDriver builds: the view may then be driven by automation.
  bool controlled_by_automation = false;
};

GObjectPtr<WebKitWebView> create_page_view(const PageViewSetup& setup);

// The address the window loads: the page origin's root ("tidra://localhost/")
// for the page "index.html", another application path joined to it, an external URL as it
// is; the development page when `use_dev_page` is set.
std::string page_address(const AppSettings& settings, const WindowSettings& window, bool use_dev_page);

}  // namespace tidra::gtk
