// Files dropped on the web view from another program. WebKitGTK hands the
// page neither their paths nor their contents, so the shell reads the drop's
// address list (text/uri-list) itself and hands the local paths to the page's
// drop script, which types them into the text field at the drop point (and
// does nothing elsewhere). A drop of anything else (text, links) stays with
// WebKit and the page's drop script; no drop ever loads anything.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace tidra::gtk {

// `app_origin` is the origin of the app's page (app_origin in core/navigation):
// paths are handed only to its documents. Lives as long as the view.
void accept_file_drops(WebKitWebView* view, std::string app_origin);

}  // namespace tidra::gtk
