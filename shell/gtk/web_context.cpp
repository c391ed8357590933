#include "gtk/web_context.hpp"

#include <string>

#include "gtk/app_scheme_handler.hpp"

namespace tidra::gtk {
namespace {

// Local storage and the rest of the page's website data live here, so they
// survive restarts: $XDG_DATA_HOME/<identifier> and $XDG_CACHE_HOME/<identifier>.
GObjectPtr<WebKitWebsiteDataManager> create_data_manager(const std::string& identifier) {
  GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr));
  GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
  return adopt(
      WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_dir.get(),
                                               "base-cache-directory", cache_dir.get(), nullptr)));
}

}  // namespace

GObjectPtr<WebKitWebContext> create_web_context(const AppContext& context, bool allow_automation) {
  auto data_manager = create_data_manager(context.settings.identifier);
  auto web_context = adopt(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager.get(), nullptr)));

  // Must be set before the first web process starts: a page process
  // without a sandbox would be the unsafe form.
  webkit_web_context_set_sandbox_enabled(web_context.get(), TRUE);
  webkit_web_context_set_automation_allowed(web_context.get(), allow_automation ? TRUE : FALSE);

  register_app_scheme(web_context.get(), context);
  return web_context;
}

}  // namespace tidra::gtk
