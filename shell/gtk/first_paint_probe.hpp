// Benchmark builds only: reports the page's first paint after it has loaded,
// so start-up can be timed from outside. The page itself is unchanged.
#pragma once

#include <webkit2/webkit2.h>

namespace tidra::gtk {

// Adds a main-frame script that waits for the load event and two animation
// frames (the first frame after load has then been painted) and posts a
// message; the message writes the line "first-paint" to standard output.
// Call before the page loads.
void install_first_paint_probe(WebKitUserContentManager* manager);

}  // namespace tidra::gtk
