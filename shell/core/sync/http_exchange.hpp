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
  std::string method;  // PROPFIND, REPORT, GET, PUT, DELETE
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
  int status = 0;  // 0: no answer (no network, server down, timeout)
  std::optional<std::string> etag;
  std::string body;
};

}  // namespace tidra::sync
