/*
 * Builds a row of up to three round buttons that drive a GTK window, for placing over its page.
 * The window settings decide once, at creation, which buttons exist. Clicks go from a button to
 * the window as requests, while the maximize icon follows the state events the window sends back,
 * so it also changes when the window is maximized by other means. The click handlers hold the
 * window as a plain pointer, so it must outlive the buttons.
 */
#include "gtk/window_buttons.hpp"

#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {
namespace {

// Small round buttons in the theme's title-button style, 3 x 18 px plus
// spacing and margin = 70 px, within the page's 72 px.
constexpr char kButtonsCss[] = R"css(
.tidra-window-buttons { background: none; border: none; box-shadow: none; padding: 0; }
.tidra-window-buttons button.titlebutton {
  min-width: 18px; min-height: 18px; padding: 0; margin: 0;
  border-radius: 9999px; border: none; box-shadow: 0 0 0 1px alpha(black, 0.12);
  background-image: none;
  background-color: alpha(@theme_bg_color, 0.88);
  color: alpha(@theme_fg_color, 0.75);
  -gtk-icon-shadow: none;
}
.tidra-window-buttons button.titlebutton:hover { background-color: @theme_bg_color; color: @theme_fg_color; }
.tidra-window-buttons button.titlebutton:active { background-color: shade(@theme_bg_color, 0.85); }
.tidra-window-buttons button.titlebutton.close:hover { background-color: #e0443e; color: white; }
.tidra-window-buttons button.titlebutton image { -gtk-icon-transform: scale(0.75); }
)css";

// From the window's left edge: 8 + 18 + 4 + 18 + 4 + 18 = 70. One more pixel of spacing gives
// exactly 72; two more give 74 and leave the free area.
constexpr int kButtonSpacing = 4;
constexpr int kLeftMargin = 8;
constexpr int kTopMargin = 8;

// A provider added to a style context styles that widget alone, not its children, so the box and
// each button need their own call. The context keeps its own reference, which lets the local one
// go on return.
void install_css(GtkWidget* widget) {
  auto provider = adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kButtonsCss, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

GtkWidget* title_button(const char* icon_name, const char* role, const char* accessible_name) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon_name, GTK_ICON_SIZE_MENU);
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  gtk_style_context_add_class(style, "titlebutton");
  // The role serves as a second style class; "close" selects the red hover rule.
  gtk_style_context_add_class(style, role);
  // No tooltip (it would cover the page's header); screen readers get a name.
  atk_object_set_name(gtk_widget_get_accessible(button), accessible_name);
  gtk_widget_set_can_focus(button, FALSE);  // keyboard focus belongs to the page
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  install_css(button);
  return button;
}

// Closing this way raises the window's delete-event as a window manager's close would, so a
// handler there can still keep the window open.
void on_close(GtkButton*, gpointer window) { gtk_window_close(GTK_WINDOW(window)); }
void on_minimize(GtkButton*, gpointer window) { gtk_window_iconify(GTK_WINDOW(window)); }
void on_maximize(GtkButton*, gpointer window) {
  if (!gtk_window_get_resizable(GTK_WINDOW(window))) return;
  if (gtk_window_is_maximized(GTK_WINDOW(window))) {
    gtk_window_unmaximize(GTK_WINDOW(window));
  } else {
    gtk_window_maximize(GTK_WINDOW(window));
  }
}

// The maximize button shows "restore" while the window is maximized.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer button) {
  // Focus, iconify and other state changes arrive here too; the mask lets only a maximize change
  // replace the image.
  if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
    const bool maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    gtk_button_set_image(GTK_BUTTON(button),
                         gtk_image_new_from_icon_name(
                             maximized ? "window-restore-symbolic" : "window-maximize-symbolic", GTK_ICON_SIZE_MENU));
  }
  // Returning TRUE would end the emission before GTK's own handler, which keeps the state that
  // gtk_window_is_maximized reports.
  return FALSE;
}

}  // namespace

GtkWidget* create_window_buttons(GtkWindow* window, const WindowSettings& settings) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kButtonSpacing);
  gtk_style_context_add_class(gtk_widget_get_style_context(box), "tidra-window-buttons");
  install_css(box);
  gtk_widget_set_halign(box, GTK_ALIGN_START);
  gtk_widget_set_valign(box, GTK_ALIGN_START);
  gtk_widget_set_margin_start(box, kLeftMargin);
  gtk_widget_set_margin_top(box, kTopMargin);

  // macOS order, left to right: close, minimize, zoom.
  if (settings.closable) {
    GtkWidget* close = title_button("window-close-symbolic", "close", "Close");
    g_signal_connect(close, "clicked", G_CALLBACK(on_close), window);
    gtk_container_add(GTK_CONTAINER(box), close);
  }
  if (settings.minimizable) {
    GtkWidget* minimize = title_button("window-minimize-symbolic", "minimize", "Minimize");
    g_signal_connect(minimize, "clicked", G_CALLBACK(on_minimize), window);
    gtk_container_add(GTK_CONTAINER(box), minimize);
  }
  // Both are needed, as on_maximize does nothing for a window that can't be resized.
  if (settings.maximizable && settings.resizable) {
    GtkWidget* maximize = title_button("window-maximize-symbolic", "maximize", "Maximize");
    g_signal_connect(maximize, "clicked", G_CALLBACK(on_maximize), window);
    // The window emits this signal and may outlive the button, so the connection is tied to the
    // button's lifetime.
    g_signal_connect_object(window, "window-state-event", G_CALLBACK(on_window_state), maximize, G_CONNECT_DEFAULT);
    gtk_container_add(GTK_CONTAINER(box), maximize);
  }
  return box;
}

}  // namespace tidra::gtk
