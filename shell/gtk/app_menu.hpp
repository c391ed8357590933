// The application menu on GTK 3: the menu model exported as the application's
// menu bar (shown by desktop shells that show application menus; the window
// itself draws none), its actions on the window and web view, F10 to open it
// as a popup, and the key equivalents, which the page sees first.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/app_context.hpp"

namespace tidra::gtk {

// Call once, on the main thread, after the application's startup and when the
// window and its web view exist. Installs the menu model and the application
// actions, and a key handler on the web view that acts on a menu key only when
// the page has left it unhandled.
void install_app_menu(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view,
                      const AppContext& context);

}  // namespace tidra::gtk
