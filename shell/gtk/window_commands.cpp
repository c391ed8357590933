#include "gtk/window_commands.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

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

void present_window(GtkWindow* window) {
  // Asked for without a launch token, the request is judged by its time:
  // on X11 the server's present time makes it the user's latest action, so
  // the window manager raises and focuses instead of only flagging the window.
  guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (surface && GDK_IS_X11_WINDOW(surface)) time = gdk_x11_get_server_time(surface);
#endif
  gtk_window_present_with_time(window, time);
}

}  // namespace tidra::gtk
