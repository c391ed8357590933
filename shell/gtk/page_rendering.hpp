// How WebKit draws the page: on the GPU where there is one (WebKit's own
// default), in its plain software path where there is none.
#pragma once

#include <webkit2/webkit2.h>

namespace tidra::gtk {

// Call before the view's first load.
void choose_page_rendering(WebKitWebView* view);

}  // namespace tidra::gtk
