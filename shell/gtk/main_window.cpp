#include "gtk/main_window.hpp"

#include <cmath>
#include <optional>
#include <string>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include "core/window_limits.hpp"
#include "gtk/gobject_handles.hpp"
#include "gtk/window_buttons.hpp"
#include "gtk/window_position.hpp"

namespace tidra::gtk {
namespace {

int pixels(double points) { return static_cast<int>(std::lround(points)); }

// An empty title bar widget switches GTK to client-side decorations (frame,
// system shadow, resize edges) without drawing any title bar: the page fills
// the whole window and the title text is never drawn.
void use_frame_without_title_bar(GtkWindow* window) {
  GtkWidget* empty_title_bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_size_request(empty_title_bar, -1, 0);
  gtk_window_set_titlebar(window, empty_title_bar);
  gtk_widget_hide(empty_title_bar);
}

// Without a compositor GTK draws a solid frame instead of the shadow; the
// theme's is 5 px of light grey, which stands out against the page's dark
// themes. Ours is one pixel of neutral grey, quiet on light and dark pages
// alike; it is still the edge the window is resized from.
void use_thin_solid_frame(GtkWindow* window) {
  const std::string css = "window#" + std::string(gtk_widget_get_name(GTK_WIDGET(window))) +
                          ".solid-csd decoration {"
                          " margin: 0; padding: 0; border: 1px solid rgba(128, 128, 128, 0.55);"
                          " border-radius: 0; box-shadow: none; background: none; }";
  auto provider = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(window)),
                                            GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// The settings limit the page's size; GTK is told limits for the whole
// window, grown by what it leaves out of them (core/window_limits). That is
// measured whenever the page is laid out, and the hints change only when it
// changes.
struct WindowLimits {
  PageSizeLimits page;
  std::optional<PageSizeLimits> applied;
};

void apply_limits(GtkWindow* window, WindowLimits& limits, PixelSize uncounted) {
  if (!limits.page.min && !limits.page.max) return;
  const PageSizeLimits outer = window_limits(limits.page, uncounted);
  if (limits.applied == outer) return;
  limits.applied = outer;
  GdkGeometry geometry{};
  int hints = 0;
  if (outer.min) {
    geometry.min_width = outer.min->width;
    geometry.min_height = outer.min->height;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (outer.max) {
    geometry.max_width = outer.max->width;
    geometry.max_height = outer.max->height;
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void on_content_allocated(GtkWidget* content, GdkRectangle*, gpointer data) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(content);
  GdkWindow* surface = gtk_widget_get_window(toplevel);
  if (!GTK_IS_WINDOW(toplevel) || !surface) return;
  WindowSystem system = WindowSystem::X11;
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_WINDOW(surface)) system = WindowSystem::Wayland;
#endif
  const bool solid_frame = gtk_style_context_has_class(gtk_widget_get_style_context(toplevel), "solid-csd");
  const PixelSize uncounted =
      uncounted_surround(system, solid_frame, {gdk_window_get_width(surface), gdk_window_get_height(surface)},
                         {gtk_widget_get_allocated_width(content), gtk_widget_get_allocated_height(content)});
  apply_limits(GTK_WINDOW(toplevel), *static_cast<WindowLimits*>(data), uncounted);
}

void apply_size(GtkWindow* window, GtkWidget* content, const WindowSettings& settings) {
  const PixelSize size = initial_page_size(settings);
  gtk_window_set_default_size(window, size.width, size.height);
  auto* limits = new WindowLimits{page_size_limits(settings), std::nullopt};
  apply_limits(window, *limits, {});
  // The limits live as long as the content widget.
  g_signal_connect_data(
      content, "size-allocate", G_CALLBACK(on_content_allocated), limits,
      [](gpointer data, GClosure*) { delete static_cast<WindowLimits*>(data); }, G_CONNECT_DEFAULT);

  gtk_window_set_resizable(window, settings.resizable);
  if (settings.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (settings.x && settings.y) {
    gtk_window_move(window, pixels(*settings.x), pixels(*settings.y));
  }
}

void apply_icon(GtkWindow* window, std::span<const std::uint8_t> rgba, int size) {
  if (size <= 0 || rgba.size() < static_cast<std::size_t>(size) * size * 4) return;
  // The pixels are static, compiled-in data: no copy, no free function.
  auto icon =
      adopt(gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4, nullptr, nullptr));
  gtk_window_set_icon(window, icon.get());
}

}  // namespace

GtkWindow* create_main_window(const MainWindowParts& parts) {
  const WindowSettings& settings = *parts.settings;
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(parts.application));

  // The label is visible to the window system as the window role.
  gtk_window_set_role(window, settings.label.c_str());
  gtk_widget_set_name(GTK_WIDGET(window), settings.label.c_str());
  gtk_window_set_title(window, settings.title.c_str());
  if (settings.decorations) {
    use_frame_without_title_bar(window);
    use_thin_solid_frame(window);
  }
  keep_window_position_true(window);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_accept_focus(window, settings.focusable);
  gtk_window_set_focus_on_map(window, settings.focus);
  gtk_window_set_keep_above(window, settings.always_on_top);
  gtk_window_set_keep_below(window, settings.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
  GtkWidget* overlay = gtk_overlay_new();
  apply_size(window, overlay, settings);
  apply_icon(window, parts.icon_rgba, parts.icon_size);

  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(parts.page_view));
  if (settings.decorations) {
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), create_window_buttons(window, settings));
  }
  gtk_container_add(GTK_CONTAINER(window), overlay);

  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  if (settings.visible) {
    gtk_widget_show_all(overlay);
    gtk_window_present(window);
    if (settings.focus) gtk_widget_grab_focus(GTK_WIDGET(parts.page_view));
  }
  return window;
}

}  // namespace tidra::gtk
