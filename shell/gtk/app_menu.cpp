#include "gtk/app_menu.hpp"

namespace tidra::gtk {

void install_app_menu(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view,
                      const AppContext& context) {
  (void)application;
  (void)window;
  (void)web_view;
  (void)context;
}

}  // namespace tidra::gtk
