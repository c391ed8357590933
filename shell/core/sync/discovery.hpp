// Finding the task lists of an account as a pure conversation, like a cycle:
// one request at a time out, answers in. The address typed is tried first
// (a task list's own address works as it is), then /.well-known/caldav, the
// server's root, the principal, its calendar home, and the home's
// collections. With `create_list`, a list named "Tidra" is made under the
// home instead of listing it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/http_exchange.hpp"
#include "core/sync/webdav_xml.hpp"

namespace tidra::sync {

struct FoundCollection {
  std::string url;  // absolute, ending with '/'
  std::string name;
  bool operator==(const FoundCollection&) const = default;
};

enum class DiscoveryEnd { Found, SignInFailed, Unreachable, Failed };

struct DiscoveryResult {
  DiscoveryEnd end = DiscoveryEnd::Failed;
  std::vector<FoundCollection> collections;  // Found: what to offer (the created list alone with create_list)
  std::string message;                       // user-facing, for every other end
};

inline constexpr std::string_view kSignInFailed = "sign-in failed";
inline constexpr std::string_view kCreatedListName = "Tidra";

struct DiscoveryInput {
  std::string url;  // as checked_server_url returned it
  bool create_list = false;
  std::string new_list_segment = "tidra";  // the created list's last path segment (made unique by the caller)
};

class Discovery {
 public:
  explicit Discovery(DiscoveryInput input);

  std::optional<HttpRequest> next_request() const;
  void take_response(const HttpResponse& response);
  bool done() const { return phase_ == Phase::Done; }
  const DiscoveryResult& result() const { return result_; }

 private:
  enum class Phase { Probe, WellKnown, Root, Principal, Home, Create, Done };

  void read_context(const HttpResponse& r);  // Probe, WellKnown and Root
  void read_principal(const HttpResponse& r);
  void read_home(const HttpResponse& r);
  void read_create(const HttpResponse& r);
  bool follow_redirect(const HttpResponse& r);
  bool ended_by_status(const HttpResponse& r);  // 401 and no answer end discovery
  void go_home(const std::string& href);
  void after_context_miss();
  void finish(DiscoveryEnd end, std::string message = {});

  DiscoveryInput input_;
  Phase phase_ = Phase::Probe;
  std::string target_;  // the address the present request goes to
  std::string home_;
  int redirects_ = 0;
  int create_tries_ = 0;
  DiscoveryResult result_;
};

// `href` (absolute, an absolute path, or relative) against `base` (absolute).
std::string resolve_href(std::string_view base, std::string_view href);

}  // namespace tidra::sync
