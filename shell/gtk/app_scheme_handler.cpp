/*
 * Answers page requests on the app scheme from an AssetService. Registration gives the web context
 * a state object holding that service, and WebKit passes it back to the request callback. The
 * callback hands the full URI to the service and turns the resulting status, headers and body into
 * a WebKit response. The body moves from the response into reference-counted bytes that back the
 * reply's stream.
 */
#include "gtk/app_scheme_handler.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>
#include <utility>
#include <vector>

#include "core/serve.hpp"
#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {
namespace {

struct SchemeHandlerState {
  AssetService service;
};

// Hands the body to GLib without copying it.
GBytesPtr bytes_from(std::vector<std::uint8_t> body) {
  // The vector moves to the heap because the stream may be read after the callback has returned;
  // GLib deletes it when the last reference to the bytes goes.
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  return GBytesPtr(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
      owned));
}

void answer_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& state = *static_cast<const SchemeHandlerState*>(user_data);
  // The request's own path drops the query, fragment and host and is empty
  // for the bare origin, so the service works from the full URI.
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  AppResponse response = state.service.serve_app_request(uri ? uri : "");

  // Taken before the body is moved out on the next line, after which its size could no longer be
  // relied on.
  const auto length = static_cast<gint64>(response.body.size());
  auto body = bytes_from(std::move(response.body));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(body.get()));
  auto reply = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status),
                                        soup_status_get_phrase(static_cast<guint>(response.status)));

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The content type is also set on the response itself, besides staying in the header list.
    // Header names are case-insensitive, hence the comparison.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace

void register_app_scheme(WebKitWebContext* web_context, const AppContext& context) {
  const std::string scheme(kAppScheme);
  // Owned by the web context from the registration on, which frees it through the destroy
  // callback.
  auto* state = new SchemeHandlerState{AssetService(context.assets, context.settings.app.security)};
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), answer_request, state,
                                         [](gpointer data) { delete static_cast<SchemeHandlerState*>(data); });

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tidra::gtk
