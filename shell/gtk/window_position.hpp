// Keeps GDK's record of an X11 window's position true to where the window
// manager put it.
#pragma once

#include <gtk/gtk.h>

namespace tidra::gtk {

// GTK finds the widget under a drop from the position GDK last recorded for
// the toplevel, not from the X server. A client-side framed window that the
// window manager maps exactly where it was asked to be can be left with a
// record of (0, 0) (no synthetic ConfigureNotify follows), and every drop on
// it then lands outside the page. Once mapped, the window is moved to where
// it already is whenever the record is stale: a move the window manager
// answers with the configure event that sets the record right. Nothing
// happens on Wayland, where GTK keeps no such position.
void keep_window_position_true(GtkWindow* window);

}  // namespace tidra::gtk
