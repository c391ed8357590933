// Requests and answers as plain values: the cycle plans them, the GTK side
// sends them with libsoup and hands the answers back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tidra::sync {

struct HttpRequest {
  std::string method;  // PROPFIND, REPORT, GET, PUT, DELETE, MKCALENDAR
  std::string url;     // absolute, or a path resolved against the collection's address
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::optional<std::string_view> header(std::string_view name) const {
    for (const auto& [n, v] : headers)
      if (n == name) return v;
    return std::nullopt;
  }
  bool operator==(const HttpRequest&) const = default;
};

struct HttpResponse {
  // Written as {status, etag, body} in most places; the location only matters to a redirect.
  HttpResponse(int status_code = 0, std::optional<std::string> etag_value = std::nullopt, std::string body_text = {},
               std::optional<std::string> location_value = std::nullopt)
      : status(status_code),
        etag(std::move(etag_value)),
        body(std::move(body_text)),
        location(std::move(location_value)) {}
  int status = 0;  // 0: no answer (no network, server down, timeout)
  std::optional<std::string> etag;
  std::string body;
  std::optional<std::string> location;  // a redirect's target
};

}  // namespace tidra::sync
