#include "gtk/page_view.hpp"

#include <type_traits>
#include <variant>

#include "core/serve.hpp"
#include "gtk/page_rendering.hpp"

namespace tidra::gtk {

GObjectPtr<WebKitWebView> create_page_view(const PageViewSetup& setup) {
  auto content_manager = adopt(webkit_user_content_manager_new());
  // The scripts (and with them the invoke key) reach documents of the app's
  // own origin only, never a page the window was somehow led to.
  std::vector<const char*> allow_list;
  allow_list.reserve(setup.script_allow_list.size() + 1);
  for (const auto& pattern : setup.script_allow_list) allow_list.push_back(pattern.c_str());
  allow_list.push_back(nullptr);
  for (const auto& source : setup.startup_scripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list.data(), nullptr);
    webkit_user_content_manager_add_script(content_manager.get(), script);
    webkit_user_script_unref(script);
  }

  auto view = retain(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", setup.web_context, "user-content-manager", content_manager.get(),
      "is-controlled-by-automation", setup.controlled_by_automation ? TRUE : FALSE, nullptr)));
  choose_page_rendering(view.get());
  return view;
}

std::string page_address(const AppSettings& settings, const WindowSettings& window, bool use_dev_page) {
  if (use_dev_page && settings.build.dev_url) return *settings.build.dev_url;
  return std::visit(
      [](const auto& page) -> std::string {
        using Page = std::decay_t<decltype(page)>;
        if constexpr (std::is_same_v<Page, AppPathPage>) {
          // The index is the origin's root document. Its path is spelt out:
          // an address that ends at the host matches no script allow list.
          std::string origin(kPageOrigin);
          if (page.path == "index.html") return origin + "/";
          return origin + (page.path.starts_with('/') ? "" : "/") + page.path;
        } else {
          return page.url;
        }
      },
      window.url);
}

}  // namespace tidra::gtk
