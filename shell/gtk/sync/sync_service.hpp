// The shell's CalDAV sync on the main loop: it runs the core's cycles with
// the page's stored list (read from an isolated script world, as the backup
// keeper does), sends their requests one by one, hands the page what arrived
// and shows the status; it answers the page's plugin:sync commands. It runs
// at start, shortly after the stored list changes, when the window gains
// focus, every minute, on Sync Now, and at quit (bounded).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/app_context.hpp"
#include "gtk/command_channel.hpp"

namespace tidra::gtk {

class SyncService;

// Call once, for the main window, before its page is loaded. The service
// lives as long as the application.
SyncService* install_sync_service(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view,
                                  const AppContext& context);

// The service installed for `application`, or null.
SyncService* sync_service_of(GtkApplication* application);

// What the menu does: File -> "Sync…" and "Sync Now".
void open_sync_dialog(WebKitWebView* web_view);
void sync_now(SyncService* service);

// The plugin:sync commands, for the command channel.
CommandResponder sync_command_responder(SyncService* service);

}  // namespace tidra::gtk
