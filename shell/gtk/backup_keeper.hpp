// Daily backups of the task list, taken by the shell: the page's stored
// "tidra-todos" text is read from an isolated script world (the page's own
// scripts, access rules and command channel are not involved) once the page
// has started, and again when the window closes or the application quits,
// and saved under $XDG_DATA_HOME/<identifier>/backups.
#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/app_context.hpp"

namespace tidra::gtk {

// The folder the backups live in.
std::string backup_folder(const AppContext& context);

// Call once per window, before its page is loaded. The keeper lives as long
// as the application.
void install_backup_keeper(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view,
                           const AppContext& context);

// Reads the backup files and hands them to the page's restore dialog.
void offer_backups_for_restore(WebKitWebView* web_view, const std::string& folder);

}  // namespace tidra::gtk
