// The floor for the start-up benchmark: the least a GTK 3 + WebKitGTK program
// must do to show the same page the same way. One 600 x 800 window, one web
// view, the web process sandbox on (as in lumora), and the app scheme served
// from the same compiled-in asset table, without settings, access rules,
// start-up scripts, menus or a persistent data store. It draws the page the
// way lumora does (see choose_page_rendering), so the two compare like for like.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "core/assets.hpp"
#include "core/engine_environment.hpp"
#include "gtk/first_paint_probe.hpp"
#include "gtk/gobject_handles.hpp"
#include "gtk/page_rendering.hpp"

namespace {

using tidra::gtk::adopt;

std::string_view mime_of(std::string_view key) {
  if (key.ends_with(".js")) return "text/javascript";
  if (key.ends_with(".css")) return "text/css";
  if (key.ends_with(".woff2")) return "font/woff2";
  return "text/html";
}

void serve(WebKitURISchemeRequest* request, gpointer table_pointer) {
  const auto& table = *static_cast<const tidra::AssetTable*>(table_pointer);
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  std::string key(uri.substr(std::min(uri.size(), std::string_view("tidra://localhost").size())));
  if (key.empty() || key == "/") key = "/index.html";
  auto bytes = table.get(key);
  if (!bytes) {
    key = "/index.html";
    bytes = table.get(key);
  }
  const auto size = bytes ? bytes->size() : 0;
  auto data = tidra::gtk::GBytesPtr(g_bytes_new(bytes ? bytes->data() : nullptr, size));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(data.get()));
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(size), std::string(mime_of(key)).c_str());
}

}  // namespace

int main() {
  // The same engine settings as lumora's.
  tidra::apply_engine_environment();
  gtk_init(nullptr, nullptr);
  const tidra::AssetTable table = tidra::embedded_asset_table();

  auto context = adopt(webkit_web_context_new());
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  webkit_web_context_register_uri_scheme(context.get(), "tidra", serve, const_cast<tidra::AssetTable*>(&table),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, "tidra");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "tidra");

  auto content = adopt(webkit_user_content_manager_new());
  tidra::gtk::install_first_paint_probe(content.get());
  auto view = tidra::gtk::retain(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                                              "user-content-manager", content.get(), nullptr)));
  tidra::gtk::choose_page_rendering(view.get());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 600, 800);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view.get()));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);

  webkit_web_view_load_uri(view.get(), "tidra://localhost");
  gtk_main();
  return 0;
}
