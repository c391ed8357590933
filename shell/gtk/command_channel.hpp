// The command channel on WebKitGTK: the page's requests arrive as script
// messages with reply on the handler contract::message_handlers::kCommands; each is checked
// (invoke key, origin, access rules) and the granted window commands run on
// the main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/app_context.hpp"
#include "core/command_channel.hpp"

namespace tidra::gtk {

// A part of the shell that answers some granted commands itself, possibly
// later (sync's commands wait on the network). Returns false for a command
// it does not take; otherwise it calls `reply` once with the reply text
// (success_reply / error_reply).
using CommandResponder =
    std::function<bool(const CommandRequest& request, std::function<void(const std::string& reply)> reply)>;

// Call once per web view, before its first page load, with the web view's own
// content manager and the same invoke key that went into the start-up scripts.
// Also tracks primary-button presses on the web view so start_dragging can
// hand the press to the window manager. Everything installed lives as long as
// `manager`; `context` must outlive it (the window shell owns it until exit).
// Messages count as the app's own when the view's committed document lies
// under `app_origin`; while a load is pending they are refused.
// Commands `responder` takes are answered by it.
void install_command_channel(WebKitUserContentManager* manager, WebKitWebView* web_view, GtkWindow* window,
                             const AppContext& context, std::string invoke_key, std::string app_origin,
                             CommandResponder responder = {});

}  // namespace tidra::gtk
