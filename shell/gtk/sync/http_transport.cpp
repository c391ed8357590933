/*
 * Turns a planned request into a libsoup message, sends it with Basic credentials and hands the
 * outcome to a callback as a plain response. A request on its way is carried by a heap-allocated
 * Pending, which on_done takes back and frees. Requests share one cancellable until cancel_all
 * swaps it, so cancelling drops everything sent so far and leaves later sends unaffected.
 */
#include "gtk/sync/http_transport.hpp"

#include <memory>
#include <utility>

namespace tidra::gtk {
namespace {

// Long enough for a first upload of a big list to a slow server, short
// enough that a dead connection is noticed within a cycle.
constexpr guint kTimeoutSeconds = 30;
constexpr char kUserAgent[] = "Tidra";

// The pair is joined with a colon and then encoded: "ann" and "pw" give "ann:pw", so the header
// value is "Basic YW5uOnB3".
std::string basic_authorization(const BasicAuth& auth) {
  const std::string pair = auth.username + ":" + auth.password;
  GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(pair.data()), pair.size()));
  return "Basic " + std::string(encoded.get());
}

}  // namespace

// Keeps its own reference to the cancellable, because cancel_all replaces the transport's and the
// transport itself may be gone when on_done runs.
struct HttpTransport::Pending {
  Answer answer;
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GCancellable> cancellable;
};

HttpTransport::HttpTransport()
    : session_(adopt(soup_session_new_with_options("timeout", kTimeoutSeconds, "idle-timeout", kTimeoutSeconds,
                                                   "user-agent", kUserAgent, nullptr))),
      cancellable_(adopt(g_cancellable_new())) {}

HttpTransport::~HttpTransport() { cancel_all(); }

void HttpTransport::cancel_all() {
  g_cancellable_cancel(cancellable_.get());
  // A cancelled GCancellable stays cancelled, so later requests need a fresh one.
  cancellable_ = adopt(g_cancellable_new());
}

void HttpTransport::send(const sync::HttpRequest& request, const BasicAuth& auth, Answer answer) {
  GObjectPtr<SoupMessage> message = adopt(soup_message_new(request.method.c_str(), request.url.c_str()));
  // On this path the answer runs before send returns; otherwise it comes later, from the main
  // loop.
  if (!message) {
    // Not an address libsoup can send to: as good as no answer.
    answer(sync::HttpResponse{});
    return;
  }
  soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
  std::string content_type;
  for (const auto& [name, value] : request.headers) {
    // Matched in any letter case and set aside, as it is handed over together with the body below.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      content_type = value;
      continue;
    }
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  // Sent with the first request: the servers sync talks to all take Basic,
  // and a round trip for the challenge would double every request.
  soup_message_headers_replace(headers, "Authorization", basic_authorization(auth).c_str());
  if (!request.body.empty() || !content_type.empty()) {
    GBytesPtr body(g_bytes_new(request.body.data(), request.body.size()));
    soup_message_set_request_body_from_bytes(message.get(), content_type.empty() ? nullptr : content_type.c_str(),
                                             body.get());
  }
  auto* pending = new Pending{std::move(answer), retain(message.get()), retain(cancellable_.get())};
  soup_session_send_and_read_async(session_.get(), message.get(), G_PRIORITY_DEFAULT, cancellable_.get(),
                                   &HttpTransport::on_done, pending);
}

void HttpTransport::on_done(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GError* raw_error = nullptr;
  GBytesPtr body(soup_session_send_and_read_finish(SOUP_SESSION(source), result, &raw_error));
  GErrorPtr error(raw_error);
  // The cancellable decides, not the error: a request may have finished just before it was
  // cancelled, and its answer must still not be called.
  if (g_cancellable_is_cancelled(pending->cancellable.get())) return;
  sync::HttpResponse response;
  // An HTTP error such as 404 is no GError and passes through with its status; a failed transfer
  // leaves the response at its defaults.
  if (!error && body) {
    SoupMessage* message = pending->message.get();
    response.status = static_cast<int>(soup_message_get_status(message));
    SoupMessageHeaders* headers = soup_message_get_response_headers(message);
    if (const char* etag = soup_message_headers_get_one(headers, "ETag")) response.etag = etag;
    if (const char* location = soup_message_headers_get_one(headers, "Location")) response.location = location;
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
    if (bytes) response.body.assign(bytes, size);
  }
  pending->answer(std::move(response));
}

}  // namespace tidra::gtk
