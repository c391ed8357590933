// A small in-memory CalDAV collection that answers as Radicale and Xandikos
// do (their error bodies included), for the cycle's tests and benchmark.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sync/http_exchange.hpp"
#include "core/sync/todo_reader.hpp"
#include "sync_fixtures.hpp"

namespace tidra::sync::testing {

// answer() cuts off this host, and put() and listing() repeat the path /alice/tasks/ as a literal,
// so all of them have to change together.
constexpr std::string_view kCollection = "https://dav.example/alice/tasks/";

// Only the error answers depend on it, namely a refused PUT and a sync token that is not accepted;
// successful answers are the same for both.
enum class Flavour { Radicale, Xandikos };

// A collection of objects with ETags and a change counter as its sync token.
class FakeCollection {
 public:
  // Public so that tests can look at it, but a change made here directly moves neither `token` nor
  // `changed_at`, and a sync report would not show it. Use store() for an edit on the server.
  std::map<std::string, std::pair<std::string, std::string>> objects;  // path -> (etag, raw)
  std::map<std::string, int> deleted_at;                               // path -> token of its deletion
  std::map<std::string, int> changed_at;
  // Goes up by one with each store and each deletion. The value after the change is noted with the
  // path, so "changed since token n" means a noted value above n.
  int token = 1;
  // Decides only whether the listing states a sync token; a sync-collection REPORT is answered
  // either way.
  bool offers_sync = true;
  // When false, a PUT still succeeds, but the client is not told the ETag of what it stored.
  bool put_returns_etag = true;
  // Refuses the token of any sync report, even the current one.
  bool token_expired = false;
  bool offline = false;
  bool wrong_password = false;
  Flavour flavour = Flavour::Radicale;
  std::set<std::string> refuse;  // paths whose PUT is refused as invalid data
  // Conditions are logged by name only, without the ETag they carry.
  std::vector<std::string> log;  // "METHOD path [condition]"

  // Places an object as if another client had written it: nothing is logged and no condition is
  // checked.
  void put(const std::string& uid, const std::string& lines) {
    store("/alice/tasks/" + uid + ".ics", todo(uid, lines));
  }
  // Each call gives a new ETag, even for unchanged text, and the quotes are part of it. On a new
  // collection the first store yields "1" in quotes and notes token 2.
  void store(const std::string& path, const std::string& raw) {
    objects[path] = {"\"" + std::to_string(++etag_counter_) + "\"", raw};
    changed_at[path] = ++token;
    // Text that read_todo cannot read is stored all the same but records no UID, so a test can
    // place a broken object on the server.
    if (const auto read = read_todo(raw)) uids_[path] = read->uid;
  }

  // The request is logged before anything can refuse it, so attempts made while offline or with a
  // wrong password are seen too. Those two switches then come before any look at the method.
  HttpResponse answer(const HttpRequest& r) {
    // Cuts by length without comparing, so the URL has to begin with exactly this host.
    std::string path = r.url.substr(std::string("https://dav.example").size());
    std::string entry = r.method + " " + path;
    if (auto m = r.header("If-Match")) entry += " if-match";
    if (r.header("If-None-Match")) entry += " if-none-match";
    log.push_back(entry);
    if (offline) return {0, std::nullopt, ""};
    if (wrong_password) return {401, std::nullopt, "Unauthorized"};
    if (r.method == "PROPFIND") return listing();
    // Both kinds of report use the same method and URL, so the body decides; one that does not
    // mention sync-collection is taken as a multiget.
    if (r.method == "REPORT" && r.body.find("sync-collection") != std::string::npos) return sync_report(r.body);
    if (r.method == "REPORT") return multiget(r.body);
    if (r.method == "GET") {
      const auto it = objects.find(path);
      if (it == objects.end()) return {404, std::nullopt, ""};
      return {200, it->second.first, it->second.second};
    }
    if (r.method == "DELETE") {
      const auto it = objects.find(path);
      if (it == objects.end()) return {404, std::nullopt, ""};
      // A missing If-Match compares unequal to every ETag, so an unconditional DELETE is refused
      // with 412 just like a stale one.
      if (r.header("If-Match") != std::optional<std::string_view>(it->second.first)) return {412, std::nullopt, ""};
      objects.erase(it);
      // Noted after the token has moved, so a client holding the earlier token is told of this
      // deletion by the next sync report.
      deleted_at[path] = ++token;
      return {204, std::nullopt, ""};
    }
    if (r.method == "PUT") return put_request(path, r);
    return {405, std::nullopt, ""};
  }

 private:
  int etag_counter_ = 0;
  // Kept so that the UID check on each PUT need not parse the whole collection. An entry outlives
  // the deletion of its object, so a reader of this map also has to check `objects`.
  std::map<std::string, std::string> uids_;  // path -> UID of each object stored, parsed once

  // The order matters to the tests: conditions first, then the refused paths, then readability,
  // then the UID. A stale PUT to a refused path therefore gets 412, not the refusal.
  HttpResponse put_request(const std::string& path, const HttpRequest& r) {
    const auto it = objects.find(path);
    // Any value of the header is taken to mean "only if nothing is there yet".
    if (r.header("If-None-Match") && it != objects.end()) return {412, std::nullopt, ""};
    // Fails for a missing object as well as for another ETag, so an update cannot bring back
    // something that was deleted in the meantime.
    if (const auto m = r.header("If-Match"); m && (it == objects.end() || it->second.first != *m))
      return {412, std::nullopt, ""};
    if (refuse.contains(path)) return refusal(path, "<C:valid-calendar-data/>", 400);
    const auto read = read_todo(r.body);
    if (!read) return {400, std::nullopt, "bad"};
    // The object's own path is left out so that an update may keep its UID, and deleted objects
    // are left out so that their UID can be used again at another path.
    for (const auto& [other, uid] : uids_)
      if (other != path && uid == read->uid && objects.contains(other))
        return refusal(path, "<C:no-uid-conflict/>", 409);
    store(path, r.body);
    return {201, put_returns_etag ? std::optional(objects[path].first) : std::nullopt, ""};
  }

  // As each server answers a refused PUT: Radicale with a status (and an
  // error body for a taken UID); Xandikos 0.2 with 207 and a 412 inside.
  HttpResponse refusal(const std::string& path, const std::string& condition, int radicale_status) const {
    const std::string ns = R"( xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav")";
    // The outer status looks like success, so a client learns of the refusal only by reading the
    // body. The href is a whole address with its colon percent-encoded, where the other answers
    // give a plain path.
    if (flavour == Flavour::Xandikos)
      return {207, std::nullopt,
              "<D:multistatus" + ns + "><D:response><D:href>http%3A//dav.example" + path +
                  "</D:href><D:status>HTTP/1.1 412 Precondition Failed</D:status><D:error>" + condition +
                  "</D:error></D:response></D:multistatus>"};
    // In this case the condition is not passed on; the client has nothing but the status.
    if (radicale_status == 400) return {400, std::nullopt, "Bad Request"};
    return {radicale_status, std::nullopt,
            "<?xml version='1.0' encoding='utf-8'?>\n<D:error" + ns + ">" + condition + "</D:error>"};
  }

  static std::string response(const std::string& path, const std::string& props) {
    return "<D:response><D:href>" + path + "</D:href><D:propstat><D:prop>" + props +
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
  }
  static std::string wrap(const std::string& inner) {
    return R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">)" + inner +
           "</D:multistatus>";
  }
  // sync_report() checks this prefix and cuts it off by its length of 20 characters, so the two
  // have to change together.
  std::string token_url() const { return "http://example/sync/" + std::to_string(token); }

  // The collection comes first, marked by its resource type, then each object with its ETag but
  // without its text, which has to be fetched by GET or multiget.
  HttpResponse listing() const {
    std::string inner = response(
        "/alice/tasks/", "<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>" +
                             (offers_sync ? "<D:sync-token>" + token_url() + "</D:sync-token>" : std::string()));
    for (const auto& [path, object] : objects)
      inner += response(path, "<D:resourcetype/><D:getetag>" + object.first + "</D:getetag>");
    return {207, std::nullopt, wrap(inner)};
  }

  // Finds the token by the lower-case prefix d, which the client's request bodies use, while the
  // answers here use D. The 14 is the length of the opening tag.
  HttpResponse sync_report(const std::string& body) const {
    const auto start = body.find("<d:sync-token>") + 14;
    const std::string since = body.substr(start, body.find("</d:sync-token>") - start);
    // A token without the expected prefix, an empty one included, is refused like an expired one.
    if (token_expired || since.rfind("http://example/sync/", 0) != 0)
      return flavour == Flavour::Radicale
                 ? HttpResponse{403, std::nullopt,
                                "<?xml version='1.0' encoding='utf-8'?>\n<error xmlns=\"DAV:\"><valid-sync-token "
                                "/></error>"}
                 : HttpResponse{500, std::nullopt, "500 Internal Server Error\n\nServer got itself in trouble"};
    // Strictly later changes count: since token 3, a path noted with 3 is left out and one noted
    // with 4 is reported.
    const int from = std::stoi(since.substr(20));
    std::string inner;
    // Paths that are gone by now are skipped here; the loop over `deleted_at` reports them with a
    // 404.
    for (const auto& [path, at] : changed_at)
      if (at > from && objects.contains(path))
        inner += response(path, "<D:getetag>" + objects.at(path).first + "</D:getetag>");
    for (const auto& [path, at] : deleted_at)
      if (at > from)
        inner += "<D:response><D:href>" + path + "</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>";
    return {207, std::nullopt, wrap(inner + "<D:sync-token>" + token_url() + "</D:sync-token>")};
  }

  HttpResponse multiget(const std::string& body) const {
    std::string inner;
    // Visits each requested href in turn; starting one character further on finds the next tag
    // rather than the same one again.
    for (auto pos = body.find("<d:href>"); pos != std::string::npos; pos = body.find("<d:href>", pos + 1)) {
      const std::string path = body.substr(pos + 8, body.find("</d:href>", pos) - pos - 8);
      const auto it = objects.find(path);
      // An object that no longer exists is left out without an entry of its own, so the client has
      // to notice that it is missing.
      if (it == objects.end()) continue;
      std::string data;
      // Raw object text may hold these two characters, and either would break the XML around it.
      for (const char c : it->second.second)
        data += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
      inner += response(
          path, "<D:getetag>" + it->second.first + "</D:getetag><C:calendar-data>" + data + "</C:calendar-data>");
    }
    return {207, std::nullopt, wrap(inner)};
  }
};

}  // namespace tidra::sync::testing
