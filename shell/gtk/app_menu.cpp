#include "gtk/app_menu.hpp"

#include <string>
#include <vector>

#include "core/menu_model.hpp"
#include "gtk/backup_keeper.hpp"
#include "gtk/gobject_handles.hpp"
#include "gtk/page_editing.hpp"
#include "gtk/sync/sync_service.hpp"
#include "gtk/window_commands.hpp"

namespace tidra::gtk {
namespace {

// GMenu labels treat "_" as a mnemonic marker; the model's texts are final.
std::string escape_underscores(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '_') out.push_back('_');
    out.push_back(c);
  }
  return out;
}

std::string action_id(MenuAction action) { return "app." + std::string(linux_action_name(action)); }

// Items between separators form one section, which GTK draws with a separator line.
// With `show_keys`, items carry their key equivalents as "accel" attributes.
// GTK registers those as application accelerators when the model becomes the
// menu bar, and such accelerators fire before the page sees the key, so the
// exported model goes without them and only the F10 popup shows them.
GObjectPtr<GMenu> to_gmenu(const std::vector<MenuItem>& items, bool show_keys) {
  GObjectPtr<GMenu> menu = adopt(g_menu_new());
  GObjectPtr<GMenu> section = adopt(g_menu_new());
  const auto flush = [&] {
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) == 0) return;
    g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
    section = adopt(g_menu_new());
  };
  for (const MenuItem& item : items) {
    const std::string label = escape_underscores(item.text);
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        flush();
        break;
      case MenuItem::Kind::Submenu: {
        GObjectPtr<GMenu> submenu = to_gmenu(item.submenu, show_keys);
        g_menu_append_submenu(section.get(), label.c_str(), G_MENU_MODEL(submenu.get()));
        break;
      }
      case MenuItem::Kind::Action: {
        if (!item.action) break;  // the model gives every action item its action
        GObjectPtr<GMenuItem> entry = adopt(g_menu_item_new(label.c_str(), action_id(*item.action).c_str()));
        if (show_keys && item.key)
          g_menu_item_set_attribute(entry.get(), "accel", "s", linux_accelerator(*item.key).c_str());
        g_menu_append_item(section.get(), entry.get());
        break;
      }
    }
  }
  flush();
  return menu;
}

struct MenuKey {
  guint keyval = 0;
  GdkModifierType modifiers = static_cast<GdkModifierType>(0);
  std::string action;  // without the "app." prefix
};

// What the menu acts on. Owned by the application (its actions point here);
// the window and web view are weak references.
class AppMenu {
 public:
  AppMenu(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view, const AppContext& context)
      : application_(application), window_(window), web_view_(web_view) {
    const std::string& product = context.package_info.name;
    name_ = product;
    version_ = context.package_info.version.to_string();
    menus_ = build_app_menu(product, product);
    backup_folder_ = backup_folder(context);
  }

  ~AppMenu() {
    if (about_) gtk_widget_destroy(about_);
  }

  AppMenu(const AppMenu&) = delete;
  AppMenu& operator=(const AppMenu&) = delete;

  void install() {
    for (const Menu& menu : menus_) add_actions(menu.items);
    popup_model_ = menu_bar(/*show_keys=*/true);
    // Exported for desktop shells that show application menus; the window
    // itself draws no menu bar over the page.
    GObjectPtr<GMenu> exported = menu_bar(/*show_keys=*/false);
    gtk_application_set_menubar(application_, G_MENU_MODEL(exported.get()));
    if (GTK_IS_APPLICATION_WINDOW(window_.get())) {
      gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window_.get()), FALSE);
    }
    // Undo and Redo are as sensitive as the page says they can act.
    manager_ = retain(webkit_web_view_get_user_content_manager(web_view_));
    edit_state_ = follow_page_edit_state(manager_.get(), G_ACTION_MAP(application_));
    // After the web view's own handler: reached only by keys the page left alone.
    g_signal_connect_after(web_view_, "key-press-event", G_CALLBACK(&AppMenu::on_unhandled_key), this);
  }

 private:
  GObjectPtr<GMenu> menu_bar(bool show_keys) const {
    GObjectPtr<GMenu> bar = adopt(g_menu_new());
    for (const Menu& menu : menus_) {
      GObjectPtr<GMenu> submenu = to_gmenu(menu.items, show_keys);
      GObjectPtr<GMenuItem> entry =
          adopt(g_menu_item_new_submenu(escape_underscores(menu.title).c_str(), G_MENU_MODEL(submenu.get())));
      if (menu.id) g_menu_item_set_attribute(entry.get(), "id", "s", menu.id->c_str());
      g_menu_append_item(bar.get(), entry.get());
    }
    return bar;
  }

  void add_actions(const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      if (item.kind != MenuItem::Kind::Action || !item.action) continue;
      const std::string name(linux_action_name(*item.action));
      if (item.key && linux_action_enabled(*item.action)) {
        MenuKey key{.action = name};
        gtk_accelerator_parse(linux_accelerator(*item.key).c_str(), &key.keyval, &key.modifiers);
        keys_.push_back(std::move(key));
      }
      if (g_action_map_lookup_action(G_ACTION_MAP(application_), name.c_str())) continue;  // Close Window twice
      GObjectPtr<GSimpleAction> action = adopt(g_simple_action_new(name.c_str(), nullptr));
      g_simple_action_set_enabled(action.get(), linux_action_enabled(*item.action));
      g_signal_connect(action.get(), "activate", G_CALLBACK(&AppMenu::on_activate), this);
      g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(action.get()));
    }
  }

  static void on_activate(GSimpleAction* action, GVariant*, gpointer self) {
    static_cast<AppMenu*>(self)->perform(g_action_get_name(G_ACTION(action)));
  }

  void perform(std::string_view name) {
    if (name == "quit") {
      // Ends the application without asking the window to close.
      g_application_quit(G_APPLICATION(application_));
      return;
    }
    if (name == "about") {
      show_about();
      return;
    }
    if (window_) {
      if (name == "close-window") return gtk_window_close(window_);
      if (name == "minimize" || name == "hide") return gtk_window_iconify(window_);
      if (name == "zoom") return toggle_maximized(window_);
      if (name == "toggle-fullscreen") return toggle_fullscreen(window_);
    }
    if (web_view_ && name == "restore-backup") return offer_backups_for_restore(web_view_, backup_folder_);
    if (web_view_ && name == "sync") return open_sync_dialog(web_view_);
    if (name == "sync-now") return sync_now(sync_service_of(application_));
    if (web_view_ && name == "undo") return run_page_edit_step(web_view_, EditStep::Undo);
    if (web_view_ && name == "redo") return run_page_edit_step(web_view_, EditStep::Redo);
    if (web_view_) {
      static constexpr std::pair<std::string_view, const char*> kEditing[] = {
          {"cut", WEBKIT_EDITING_COMMAND_CUT},
          {"copy", WEBKIT_EDITING_COMMAND_COPY},
          {"paste", WEBKIT_EDITING_COMMAND_PASTE},
          {"select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL},
      };
      for (const auto& [action, command] : kEditing) {
        if (name == action) return webkit_web_view_execute_editing_command(web_view_, command);
      }
    }
  }

  void show_about() {
    if (about_) {
      gtk_window_present(GTK_WINDOW(about_));
      return;
    }
    about_ = gtk_about_dialog_new();
    GtkAboutDialog* dialog = GTK_ABOUT_DIALOG(about_);
    gtk_about_dialog_set_program_name(dialog, name_.c_str());
    gtk_about_dialog_set_version(dialog, version_.c_str());
    if (window_) {
      gtk_window_set_transient_for(GTK_WINDOW(about_), window_);
      // The application's icon, as the window shows it; without one GTK would
      // draw a missing-image placeholder.
      if (GdkPixbuf* icon = gtk_window_get_icon(window_)) gtk_about_dialog_set_logo(dialog, icon);
    }
    gtk_window_set_modal(GTK_WINDOW(about_), TRUE);
    g_signal_connect(about_, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    g_signal_connect(about_, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer self) { static_cast<AppMenu*>(self)->about_ = nullptr; }),
                     this);
    gtk_widget_show(about_);
  }

  void popup_menu(GdkEvent* event) {
    if (!web_view_) return;
    if (!popup_) {
      popup_ = gtk_menu_new_from_model(G_MENU_MODEL(popup_model_.get()));
      // Attached so its items find the application's actions; destroyed with the web view.
      gtk_menu_attach_to_widget(GTK_MENU(popup_), GTK_WIDGET(web_view_.get()), nullptr);
    }
    gtk_menu_popup_at_widget(GTK_MENU(popup_), GTK_WIDGET(web_view_.get()), GDK_GRAVITY_NORTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, event);
  }

  static gboolean on_unhandled_key(GtkWidget*, GdkEventKey* event, gpointer self) {
    return static_cast<AppMenu*>(self)->handle_key(event);
  }

  gboolean handle_key(GdkEventKey* event) {
    const auto modifiers = static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
    const guint keyval = gdk_keyval_to_lower(event->keyval);
    if (keyval == GDK_KEY_F10 && modifiers == 0) {
      popup_menu(reinterpret_cast<GdkEvent*>(event));
      return TRUE;
    }
    for (const MenuKey& key : keys_) {
      if (key.keyval == keyval && key.modifiers == modifiers) {
        g_action_group_activate_action(G_ACTION_GROUP(application_), key.action.c_str(), nullptr);
        return TRUE;
      }
    }
    return FALSE;
  }

  GtkApplication* application_;
  WeakRef<GtkWindow> window_;
  WeakRef<WebKitWebView> web_view_;
  std::string name_;
  std::string version_;
  std::string backup_folder_;
  std::vector<Menu> menus_;
  std::vector<MenuKey> keys_;
  GObjectPtr<GMenu> popup_model_;
  GObjectPtr<WebKitUserContentManager> manager_;
  SignalConnection edit_state_;  // disconnected before the manager is let go
  GtkWidget* popup_ = nullptr;   // owned by its attach widget
  GtkWidget* about_ = nullptr;   // a toplevel; destroyed when closed
};

}  // namespace

void install_app_menu(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view,
                      const AppContext& context) {
  auto* menu = new AppMenu(application, window, web_view, context);
  menu->install();
  g_object_set_data_full(G_OBJECT(application), "tidra-app-menu", menu,
                         [](gpointer data) { delete static_cast<AppMenu*>(data); });
}

}  // namespace tidra::gtk
