#include "gtk/window_commands.hpp"

namespace tidra::gtk {

void toggle_maximized(GtkWindow* window) {
  if (!gtk_window_get_resizable(window)) return;
  // The window manager applies the change asynchronously; asking for the
  // state the window is already in does nothing.
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

void toggle_fullscreen(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const bool fullscreen = surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
  if (fullscreen) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

}  // namespace tidra::gtk
