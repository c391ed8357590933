#include "gtk/window_position.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace tidra::gtk {
namespace {

#ifdef GDK_WINDOWING_X11
// Both positions are in root coordinates: the recorded one from the last
// configure event, the origin asked of the X server now.
void correct_stale_position(GtkWidget* window) {
  GdkWindow* surface = gtk_widget_get_window(window);
  if (!surface || !GDK_IS_X11_WINDOW(surface) || !gdk_window_is_visible(surface)) return;
  int recorded_x = 0;
  int recorded_y = 0;
  int origin_x = 0;
  int origin_y = 0;
  gdk_window_get_position(surface, &recorded_x, &recorded_y);
  gdk_window_get_origin(surface, &origin_x, &origin_y);
  if (recorded_x != origin_x || recorded_y != origin_y) gdk_window_move(surface, origin_x, origin_y);
}

gboolean on_mapped(GtkWidget* window, GdkEvent*, gpointer) {
  correct_stale_position(window);
  return FALSE;
}
#endif

}  // namespace

void keep_window_position_true([[maybe_unused]] GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
#endif
}

}  // namespace tidra::gtk
