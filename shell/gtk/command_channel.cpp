#include "gtk/command_channel.hpp"

namespace tidra::gtk {

void install_command_channel(WebKitUserContentManager* manager, WebKitWebView* web_view,
                             GtkWindow* window, const AppContext& context, std::string invoke_key) {
  (void)manager;
  (void)web_view;
  (void)window;
  (void)context;
  (void)invoke_key;
}

}  // namespace tidra::gtk
