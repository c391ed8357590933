// Close, minimize and maximize buttons that float over the page's top-left
// corner, inside the 72 px the page's header leaves free for them.
#pragma once

#include <gtk/gtk.h>

#include "core/settings.hpp"

namespace tidra::gtk {

// A floating box of the window buttons `settings` enables, acting on `window`.
// Returned as a floating reference, ready to be added to a container.
GtkWidget* create_window_buttons(GtkWindow* window, const WindowSettings& settings);

}  // namespace tidra::gtk
