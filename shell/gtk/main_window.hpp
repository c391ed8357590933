// The native window of one WindowSettings entry: a client-side frame with
// the system shadow and no title bar, the page filling it, the window
// buttons floating over the page's top-left corner.
#pragma once

#include <cstdint>
#include <span>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/settings.hpp"

namespace tidra::gtk {

struct MainWindowParts {
  GtkApplication* application = nullptr;
  const WindowSettings* settings = nullptr;
  WebKitWebView* page_view = nullptr;       // added to the window
  std::span<const std::uint8_t> icon_rgba;  // square RGBA pixel rows
  int icon_size = 0;
};

// Creates the window (owned by GTK's toplevel list and the application) and
// shows it unless the settings say otherwise.
GtkWindow* create_main_window(const MainWindowParts& parts);

}  // namespace tidra::gtk
