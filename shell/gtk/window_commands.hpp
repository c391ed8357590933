// Window operations shared by the page's window commands and the menu.
#pragma once

#include <gtk/gtk.h>

namespace tidra::gtk {

// Maximizes the window, or restores it when it is maximized; nothing when the
// window is not resizable.
void toggle_maximized(GtkWindow* window);

// Enters full screen, or leaves it when the window is in full screen.
void toggle_fullscreen(GtkWindow* window);

// Shows the window to the user: de-iconified, raised and focused.
void present_window(GtkWindow* window);

}  // namespace tidra::gtk
