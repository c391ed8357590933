// Undo and Redo of the Edit menu on the page: outside a text field they step
// the page's list; in a text field (or before the page offers its steps) they
// are the web view's own text undo. The menu items are as sensitive as the
// page reports (contract::message_handlers::kEditState).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {

enum class EditStep { Undo, Redo };

// Asks the page to take the step; when it does not, runs the web view's
// editing command instead.
void run_page_edit_step(WebKitWebView* web_view, EditStep step);

// Keeps the actions "undo" and "redo" of `actions` enabled as the page
// reports. `actions` must outlive the returned connection.
SignalConnection follow_page_edit_state(WebKitUserContentManager* manager, GActionMap* actions);

}  // namespace tidra::gtk
