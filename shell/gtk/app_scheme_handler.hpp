// Answers the web view's requests on the app scheme from the AssetTable: the
// adapter between WebKit's request/response objects and the core's plain
// serve_app_request.
#pragma once

#include <webkit2/webkit2.h>

#include "core/app_context.hpp"

namespace tidra::gtk {

// Registers the app scheme on `web_context`, as a secure and CORS-enabled
// scheme so the page is a secure context and its own requests pass. The
// handler reads `context` for as long as the web context lives, so `context`
// must outlive it.
void register_app_scheme(WebKitWebContext* web_context, const AppContext& context);

}  // namespace tidra::gtk
