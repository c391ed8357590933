/*
 * Finds the task lists on a CalDAV server, or makes a new one, as a state machine that does no
 * network work itself. The caller sends what next_request gives and hands the answer to
 * take_response, until no request is left. The typed address, the well-known address and the
 * server root are tried in turn for a calendar home, which may be named directly or through a
 * principal. That home is then listed, or gets the new list when create_list is set. phase_ and
 * target_ together describe the next request, so a reader of an answer either changes them or
 * calls finish.
 */
#include "core/sync/discovery.hpp"

#include <algorithm>

#include "core/sync/sync_settings.hpp"

namespace tidra::sync {
namespace {

constexpr std::string_view kXmlType = "application/xml; charset=utf-8";
// Counted over the whole run, not per address: the sixth redirect ends it.
constexpr int kMaxRedirects = 5;
// Includes the first attempt, so at most two substitute names are tried.
constexpr int kMaxCreateTries = 3;

// "https://host:1/a/b/" -> "https://host:1"
std::string origin_of(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  const auto slash = url.find_first_of("/?#", scheme + 3);
  return std::string(slash == std::string_view::npos ? url : url.substr(0, slash));
}

std::string with_slash(std::string url) {
  if (!url.ends_with('/')) url.push_back('/');
  return url;
}

// The last path segment, for a list that has no display name.
std::string last_segment(std::string_view url) {
  while (url.ends_with('/')) url.remove_suffix(1);
  const auto slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string parent_of(std::string_view url) {
  while (url.ends_with('/')) url.remove_suffix(1);
  const auto slash = url.rfind('/');
  return std::string(url.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
}

bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

std::string resolve_href(std::string_view base, std::string_view href) {
  if (href.find("://") != std::string_view::npos) return std::string(href);
  if (href.starts_with('/')) return origin_of(base) + std::string(href);
  // The query and fragment go first, since a slash inside them would be taken for the end of the
  // directory.
  std::string_view directory = base.substr(0, base.find_first_of("?#"));
  const auto slash = directory.rfind('/');
  const std::string origin = origin_of(base);
  if (slash == std::string_view::npos || slash < origin.size()) return origin + "/" + std::string(href);
  return std::string(directory.substr(0, slash + 1)) + std::string(href);
}

Discovery::Discovery(DiscoveryInput input) : input_(std::move(input)) {
  const std::string origin = origin_of(input_.url);
  const std::string path = input_.url.substr(origin.size());
  // A bare host says nothing about where the calendars are, so the search starts at the well-known
  // address.
  if (path.empty() || path == "/") {
    phase_ = Phase::WellKnown;
    target_ = origin + "/.well-known/caldav";
  } else {
    target_ = input_.url;
  }
}

// Changes nothing, so asking twice gives the same request; only take_response moves the search on.
std::optional<HttpRequest> Discovery::next_request() const {
  const std::pair<std::string, std::string> xml{"Content-Type", std::string(kXmlType)};
  switch (phase_) {
    case Phase::Probe:
    case Phase::WellKnown:
    case Phase::Root:
      return HttpRequest{"PROPFIND", target_, {{"Depth", "0"}, xml}, request_body::probe()};
    case Phase::Principal:
      return HttpRequest{"PROPFIND", target_, {{"Depth", "0"}, xml}, request_body::calendar_home()};
    case Phase::Home:
      return HttpRequest{"PROPFIND", target_, {{"Depth", "1"}, xml}, request_body::collections()};
    case Phase::Create:
      return HttpRequest{"MKCALENDAR", target_, {xml}, request_body::make_calendar(kCreatedListName)};
    case Phase::Done:
      break;
  }
  return std::nullopt;
}

void Discovery::take_response(const HttpResponse& response) {
  switch (phase_) {
    case Phase::Probe:
    case Phase::WellKnown:
    case Phase::Root:
      return read_context(response);
    case Phase::Principal:
      return read_principal(response);
    case Phase::Home:
      return read_home(response);
    case Phase::Create:
      return read_create(response);
    case Phase::Done:
      return;
  }
}

void Discovery::finish(DiscoveryEnd end, std::string message) {
  phase_ = Phase::Done;
  result_.end = end;
  result_.message = std::move(message);
}

// Called after follow_redirect where redirects are followed. Other statuses, such as 404, return
// false and are left to the caller, which may still have another address to try.
bool Discovery::ended_by_status(const HttpResponse& r) {
  if (r.status == 401) {
    finish(DiscoveryEnd::SignInFailed, std::string(kSignInFailed));
    return true;
  }
  if (r.status == 0) {
    finish(DiscoveryEnd::Unreachable, "The server did not answer. Check the address and the network.");
    return true;
  }
  if (r.status >= 500) {
    finish(DiscoveryEnd::Unreachable,
           "The server answered with an error (" + std::to_string(r.status) + "). Try again later.");
    return true;
  }
  return false;
}

// A redirect is followed with the same request, as far as an address that
// would be accepted if typed (no plain http to another machine).
bool Discovery::follow_redirect(const HttpResponse& r) {
  // A redirect without a usable location is not followed; the caller then treats it like any
  // answer that is not a 207.
  if (!is_redirect(r.status) || !r.location || r.location->empty()) return false;
  if (++redirects_ > kMaxRedirects) {
    finish(DiscoveryEnd::Failed, "The server sends the request round in circles.");
    // True means the answer has been dealt with, also when the search has just ended, so callers
    // simply return.
    return true;
  }
  const auto checked = checked_server_url(resolve_href(target_, *r.location));
  if (!checked) {
    finish(DiscoveryEnd::Failed, checked.error());
    return true;
  }
  // The phase stays as it is, so next_request repeats the same request at the new address, and
  // later relative hrefs resolve against it.
  target_ = *checked;
  return true;
}

void Discovery::after_context_miss() {
  if (phase_ == Phase::Probe) {
    phase_ = Phase::WellKnown;
    target_ = origin_of(input_.url) + "/.well-known/caldav";
  } else if (phase_ == Phase::WellKnown) {
    phase_ = Phase::Root;
    target_ = origin_of(input_.url) + "/";
  } else {
    finish(DiscoveryEnd::Failed, "No CalDAV server was found at this address.");
  }
}

void Discovery::go_home(const std::string& href) {
  // Must come before target_ is overwritten, as the href is relative to the address that answered.
  // The slash lets a segment be appended and lets read_home recognise the home by plain
  // comparison.
  home_ = with_slash(resolve_href(target_, href));
  target_ = input_.create_list ? home_ + input_.new_list_segment + "/" : home_;
  phase_ = input_.create_list ? Phase::Create : Phase::Home;
}

void Discovery::read_context(const HttpResponse& r) {
  if (follow_redirect(r) || ended_by_status(r)) return;
  const auto ms = r.status == 207 ? parse_multistatus(r.body) : std::unexpected(std::string());
  if (!ms || ms->responses.empty()) return after_context_miss();
  const DavResponse& here = ms->responses.front();
  // Only the typed address may be taken as the list itself; the later addresses serve just to find
  // the home.
  if (here.is_calendar && phase_ == Phase::Probe) {
    if (input_.create_list) {
      if (!here.calendar_homes.empty()) return go_home(here.calendar_homes.front());
      // Without a named home, the new list goes beside the typed calendar.
      return go_home(parent_of(target_));
    }
    // A calendar that does not state its component types is accepted; only one that states them
    // without tasks is turned away.
    if (here.has_component_set && !here.holds_todos) {
      return finish(DiscoveryEnd::Failed, "This calendar holds no tasks. Choose a task list.");
    }
    const std::string url = with_slash(target_);
    result_.collections = {{url, here.display_name.value_or(last_segment(url))}};
    return finish(DiscoveryEnd::Found);
  }
  if (!here.calendar_homes.empty()) return go_home(here.calendar_homes.front());
  if (here.principal && !here.principal->empty()) {
    // The principal is asked next for the calendar home, which this answer did not name.
    target_ = resolve_href(target_, *here.principal);
    phase_ = Phase::Principal;
    return;
  }
  after_context_miss();
}

void Discovery::read_principal(const HttpResponse& r) {
  if (follow_redirect(r) || ended_by_status(r)) return;
  const auto ms = r.status == 207 ? parse_multistatus(r.body) : std::unexpected(std::string());
  if (ms)
    for (const DavResponse& d : ms->responses)
      if (!d.calendar_homes.empty()) return go_home(d.calendar_homes.front());
  finish(DiscoveryEnd::Failed, "The server did not tell where your calendars are.");
}

void Discovery::read_home(const HttpResponse& r) {
  if (follow_redirect(r) || ended_by_status(r)) return;
  const auto ms = r.status == 207 ? parse_multistatus(r.body) : std::unexpected(std::string());
  if (!ms) return finish(DiscoveryEnd::Failed, "The server's list of calendars could not be read.");
  for (const DavResponse* d : task_collections(*ms)) {
    const std::string url = with_slash(resolve_href(target_, d->href));
    // A Depth 1 answer also describes the home itself, which is not offered as a list.
    if (url == home_) continue;
    result_.collections.push_back({url, d->display_name.value_or(last_segment(url))});
  }
  if (result_.collections.empty())
    return finish(DiscoveryEnd::Failed, "No task lists were found on the server. Create one named Tidra.");
  std::sort(result_.collections.begin(), result_.collections.end(),
            [](const FoundCollection& a, const FoundCollection& b) { return a.name < b.name; });
  finish(DiscoveryEnd::Found);
}

// Redirects are not followed here; one ends in the general failure below.
void Discovery::read_create(const HttpResponse& r) {
  if (ended_by_status(r)) return;
  if (r.status >= 200 && r.status < 300) {
    result_.collections = {{target_, std::string(kCreatedListName)}};
    return finish(DiscoveryEnd::Found);
  }
  // Taken already (405 on most servers, 409 on some): another name.
  if ((r.status == 405 || r.status == 409) && ++create_tries_ < kMaxCreateTries) {
    target_ = home_ + input_.new_list_segment + "-" + std::to_string(create_tries_ + 1) + "/";
    return;
  }
  if (r.status == 403) return finish(DiscoveryEnd::Failed, "The server does not allow a new list here.");
  finish(DiscoveryEnd::Failed, "The server could not make the list (" + std::to_string(r.status) + ").");
}

}  // namespace tidra::sync
