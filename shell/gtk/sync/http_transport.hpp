// Sends the requests the sync core plans, one at a time, with libsoup 3 on
// the main loop: nothing here blocks. TLS is checked against the system's
// store (libsoup's default); a request without an answer in time, or refused
// by TLS, answers status 0.
#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <string>

#include "core/sync/http_exchange.hpp"
#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {

struct BasicAuth {
  std::string username;
  std::string password;
};

class HttpTransport {
 public:
  using Answer = std::function<void(sync::HttpResponse)>;

  HttpTransport();
  // Requests still on their way are cancelled and their answers never called.
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Redirects come back as they are (the core decides whether to follow).
  void send(const sync::HttpRequest& request, const BasicAuth& auth, Answer answer);

  // Cancels everything on its way (answers are not called).
  void cancel_all();

 private:
  struct Pending;
  static void on_done(GObject* source, GAsyncResult* result, gpointer data);

  GObjectPtr<SoupSession> session_;
  GObjectPtr<GCancellable> cancellable_;
};

}  // namespace tidra::gtk
