#include "gtk/file_drops.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/dropped_files.hpp"
#include "core/navigation.hpp"
#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {
namespace {

// The address list of the drag in progress, read when WebKit asks the source
// for it (WebKit fetches every form of the data as the drag enters, before it
// lets the source drop).
struct FileDrops {
  std::string app_origin;
  GObjectPtr<GdkDragContext> drag;
  std::optional<UriListDrop> uri_list;
};

// A drop handed to the page, finished once the page has answered.
struct PendingDrop {
  GObjectPtr<GdkDragContext> drag;
  guint time = 0;
};

void on_drag_data_received(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData* data, guint, guint,
                           gpointer self) {
  if (gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list")) return;
  auto& drops = *static_cast<FileDrops*>(self);
  const guchar* bytes = gtk_selection_data_get_data(data);
  const gint length = gtk_selection_data_get_length(data);
  const std::string_view text =
      bytes && length > 0 ? std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length))
                          : std::string_view();
  drops.drag = retain(drag);
  drops.uri_list = read_dropped_uri_list(text, g_get_host_name());
}

void on_page_answered(GObject* view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingDrop> drop(static_cast<PendingDrop*>(data));
  ErrorSlot error;
  const auto answer = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
  const bool typed = answer && jsc_value_is_boolean(answer.get()) && jsc_value_to_boolean(answer.get());
  if (error)
    std::fprintf(stderr, "tidra: the page could not take a dropped file's path: %s\n", error.message().c_str());
  gtk_drag_finish(drop->drag.get(), typed, FALSE, drop->time);
}

// Runs before WebKit's own drop handling; TRUE keeps the drop from WebKit.
gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time, gpointer self) {
  auto& drops = *static_cast<FileDrops*>(self);
  if (drops.drag.get() != drag || !drops.uri_list) return FALSE;
  const UriListDrop uri_list = std::move(*drops.uri_list);
  drops.uri_list.reset();
  drops.drag.reset();

  if (std::holds_alternative<NotAFileDrop>(uri_list)) return FALSE;
  if (const auto* refused = std::get_if<RefusedFileDrop>(&uri_list)) {
    std::fprintf(stderr, "tidra: a dropped file was refused: %s\n", refused->reason.c_str());
    gtk_drag_finish(drag, FALSE, FALSE, time);
    return TRUE;
  }
  auto* view = WEBKIT_WEB_VIEW(widget);
  const char* address = webkit_web_view_get_uri(view);
  if (!address || !is_app_document(address, drops.app_origin)) {
    gtk_drag_finish(drag, FALSE, FALSE, time);
    return TRUE;
  }
  // The drop point is in the view's pixels; the page measures in CSS pixels.
  const double zoom = webkit_web_view_get_zoom_level(view);
  const double scale = zoom > 0 ? zoom : 1.0;
  const std::string script =
      drop_insert_script(dropped_paths_text(std::get<DroppedPaths>(uri_list).paths), x / scale, y / scale);
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, on_page_answered, new PendingDrop{retain(drag), time});
  return TRUE;
}

}  // namespace

void accept_file_drops(WebKitWebView* view, std::string app_origin) {
  auto* drops = new FileDrops{std::move(app_origin), nullptr, std::nullopt};
  // Freed with the view, after its last signal.
  g_object_set_data_full(G_OBJECT(view), "tidra-file-drops", drops,
                         [](gpointer data) { delete static_cast<FileDrops*>(data); });
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), drops);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), drops);
}

}  // namespace tidra::gtk
