// Which requests discovery makes and what it offers, against servers shaped
// like Radicale and Xandikos (their answers trimmed to what is read).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/sync/discovery.hpp"
#include "core/sync/sync_settings.hpp"

namespace tidra::sync {
namespace {

using ::testing::ElementsAre;

// Binds the prefixes D and C that the fragments from response() and calendar() use without
// declaring them, so those fragments are only well-formed XML once they are put inside this
// wrapper.
std::string multistatus(const std::string& inner) {
  return R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">)" + inner +
         "</D:multistatus>";
}
// Puts all of `props` under a single 200 propstat. With empty `props` the entry still exists but
// states nothing, which the case of a principal without a calendar home relies on.
std::string response(const std::string& href, const std::string& props) {
  return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props +
         "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}
// An empty `name` leaves the displayname out, so that a list has to be named some other way.
// `components` is searched for each kind's name: "VEVENT VTODO" yields two comp elements, and
// exactly "none" leaves out the whole component set.
std::string calendar(const std::string& href, const std::string& name, const std::string& components) {
  std::string props = "<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>";
  if (!name.empty()) props += "<D:displayname>" + name + "</D:displayname>";
  // "none" and "" differ: the first gives a calendar without the element, the second would give
  // the element with nothing in it.
  if (components != "none") {
    props += "<C:supported-calendar-component-set>";
    // The comp elements come out in this fixed order, whatever order the kinds have in
    // `components`.
    for (const char* c : {"VEVENT", "VTODO", "VJOURNAL"})
      if (components.find(c) != std::string::npos) props += std::string("<C:comp name=\"") + c + "\"/>";
    props += "</C:supported-calendar-component-set>";
  }
  return response(href, props);
}

// An unwrapped fragment, as kHome is, so a test can join it with other entries before calling
// multistatus(). kHomeListing below is already wrapped and must not be wrapped again.
const std::string kPrincipal =
    response("/", "<D:current-user-principal><D:href>/alice/</D:href></D:current-user-principal>");
// The principal /alice/ names itself as the calendar home, so the question for the home and the
// listing of its lists go to one address.
const std::string kHome = response("/alice/", "<C:calendar-home-set><D:href>/alice/</D:href></C:calendar-home-set>");
// Two plain collections (the home and the address book) and an events-only calendar must be passed
// over, which leaves tasks, everything and mixed to be offered. "everything" has neither a display
// name nor a component set.
const std::string kHomeListing =
    multistatus(response("/alice/", "<D:resourcetype><D:collection/></D:resourcetype>") +
                calendar("/alice/tasks/", "Tasks", "VTODO") + calendar("/alice/events/", "Events", "VEVENT") +
                calendar("/alice/everything/", "", "none") + calendar("/alice/mixed/", "Mixed", "VEVENT VTODO") +
                response("/alice/addressbook/", "<D:resourcetype><D:collection/></D:resourcetype>"));

// A server as a table: "METHOD url" -> answer; anything else is 404.
struct FakeServer {
  // One answer per method and full URL: depth and body play no part in the lookup, so a request
  // repeated to the same address gets the same answer again.
  std::map<std::string, HttpResponse> answers;
  // The keys in the order asked, misses included, so a test can pin the exact sequence of
  // requests.
  std::vector<std::string> log;
  // The same requests in full, for tests that look into a body.
  std::vector<HttpRequest> requests;

  // Runs a whole discovery against the table. The typed address goes through checked_server_url
  // first and its result replaces it, so the keys in `answers` must match the checked form; then
  // each request is answered before the next one is asked for.
  DiscoveryResult run(DiscoveryInput input) {
    const auto checked = checked_server_url(input.url);
    EXPECT_TRUE(checked.has_value()) << input.url;
    input.url = *checked;
    Discovery discovery(std::move(input));
    // The cap of 50 rounds turns a discovery that never ends into a failed expectation after the
    // loop instead of a test that hangs.
    for (int guard = 0; guard < 50 && !discovery.done(); ++guard) {
      const HttpRequest request = *discovery.next_request();
      const std::string line = request.method + " " + request.url;
      log.push_back(line);
      requests.push_back(request);
      const auto it = answers.find(line);
      // A missing row is how a test says that an address does not exist, for example a server
      // without the well-known address.
      discovery.take_response(it == answers.end() ? HttpResponse{404, std::nullopt, "", std::nullopt} : it->second);
    }
    EXPECT_TRUE(discovery.done());
    return discovery.result();
  }
};

// A PROPFIND that worked is answered with 207, not 200, and the body is the multistatus text.
HttpResponse ok(const std::string& body) { return {207, std::nullopt, body, std::nullopt}; }
// The last member carries the target as the server wrote it. It may be a bare path, which has to
// be resolved against the address that was asked.
HttpResponse redirect(const std::string& to) { return {301, std::nullopt, "", to}; }

// Radicale: /.well-known/caldav redirects to /, whose answer names the principal.
FakeServer radicale_like() {
  FakeServer s;
  s.answers["PROPFIND http://127.0.0.1:5232/.well-known/caldav"] = redirect("/");
  s.answers["PROPFIND http://127.0.0.1:5232/"] = ok(multistatus(kPrincipal));
  // This row names the home but lists no calendars. It is enough for the creation tests, which ask
  // /alice/ once and then create; a test that needs the listing has to supply it itself.
  s.answers["PROPFIND http://127.0.0.1:5232/alice/"] = ok(multistatus(kHome));
  return s;
}

// Follows the whole chain from a bare server address: well-known address, redirect to the root,
// principal, home, then the listing of the home's lists.
TEST(Discovery, FromTheServerAddressOffersOnlyListsThatHoldTasks) {
  FakeServer s = radicale_like();
  // The home's own Depth 1 listing is asked with a different body; the
  // fake tells them apart by the order of the answers it is given.
  std::vector<HttpResponse> home_answers = {ok(multistatus(kHome)), ok(kHomeListing)};
  // Driven by hand rather than through FakeServer::run(), because the table holds one answer for
  // /alice/ and two different ones are needed. The false asks for existing lists to be found;
  // true, as in the creation tests, asks for a new one.
  Discovery discovery({"http://127.0.0.1:5232/", false, "tidra"});
  std::vector<std::string> log;
  int home_asked = 0;
  // There is no round limit here, but a third request to the home or a request to an unlisted
  // address makes at() throw, which fails the test.
  while (!discovery.done()) {
    const HttpRequest r = *discovery.next_request();
    // The depth is logged because the last two requests share method and URL; without it the log
    // could not show that the second one is the listing. "-" would mark a request without the
    // header.
    log.push_back(r.method + " " + r.url + " depth " + std::string(r.header("Depth").value_or("-")));
    if (r.url == "http://127.0.0.1:5232/alice/")
      discovery.take_response(home_answers.at(static_cast<std::size_t>(home_asked++)));
    else
      discovery.take_response(s.answers.at(r.method + " " + r.url));
  }
  // Depth 0 asks about the address itself, depth 1 also about its direct members, so only the last
  // request can bring the lists.
  EXPECT_THAT(log,
              ElementsAre("PROPFIND http://127.0.0.1:5232/.well-known/caldav depth 0",
                          "PROPFIND http://127.0.0.1:5232/ depth 0", "PROPFIND http://127.0.0.1:5232/alice/ depth 0",
                          "PROPFIND http://127.0.0.1:5232/alice/ depth 1"));
  // The expected lists are not in the listing's order (tasks, everything, mixed) but in byte order
  // of their names, where capitals come before lower case: Mixed, Tasks, everything.
  ASSERT_EQ(discovery.result().end, DiscoveryEnd::Found);
  // A list that states no component set holds every kind; it is named by its address.
  EXPECT_THAT(discovery.result().collections,
              ElementsAre(FoundCollection{"http://127.0.0.1:5232/alice/mixed/", "Mixed"},
                          FoundCollection{"http://127.0.0.1:5232/alice/tasks/", "Tasks"},
                          FoundCollection{"http://127.0.0.1:5232/alice/everything/", "everything"}));
}

// The typed address itself answers as a calendar that holds VTODO, so one request settles it and
// neither the well-known address nor the home is asked.
TEST(Discovery, ATaskListsOwnAddressIsTakenAsItIs) {
  FakeServer s;
  s.answers["PROPFIND https://dav.example/alice/tasks/"] = ok(multistatus(calendar("/alice/tasks/", "Tasks", "VTODO")));
  const auto result = s.run({"https://dav.example/alice/tasks/", false, "tidra"});
  EXPECT_THAT(s.log, ElementsAre("PROPFIND https://dav.example/alice/tasks/"));
  ASSERT_EQ(result.end, DiscoveryEnd::Found);
  EXPECT_THAT(result.collections, ElementsAre(FoundCollection{"https://dav.example/alice/tasks/", "Tasks"}));
}

// Each case pairs a small server with a typed address and expects a certain end, a telling part of
// the message, and no lists. Only part of the message is compared, so the rest of its wording can
// change freely.
TEST(Discovery, EndsWithAMessageTheUserCanActOn) {
  struct Case {
    const char* name;
    std::map<std::string, HttpResponse> answers;
    // Given as a user would type it, with or without the final slash; run() brings it into its
    // checked form before the lookup.
    const char* typed;
    DiscoveryEnd end;
    // An owned string rather than a char pointer, because the plain-http case builds its text from
    // kPlainHttpRefused.
    std::string message;  // a part of it
  };
  // Status 0 stands for no answer at all. The 401 and 503 cases have no row for the root, which
  // would answer 404 like the server in "not a CalDAV server"; their own messages show that
  // discovery ended on the first answer. The redirect loop points at its own address, so discovery
  // has to give up within the 50 rounds of run(). Where the first answer already names the home,
  // no principal is asked for.
  const Case cases[] = {
      {"wrong password",
       {{"PROPFIND https://dav.example/.well-known/caldav", {401, {}, "", {}}}},
       "https://dav.example/",
       DiscoveryEnd::SignInFailed,
       "sign-in failed"},
      {"no answer",
       {{"PROPFIND https://dav.example/.well-known/caldav", {0, {}, "", {}}}},
       "https://dav.example",
       DiscoveryEnd::Unreachable,
       "did not answer"},
      {"server error",
       {{"PROPFIND https://dav.example/.well-known/caldav", {503, {}, "", {}}}},
       "https://dav.example",
       DiscoveryEnd::Unreachable,
       "(503)"},
      {"not a CalDAV server", {}, "https://dav.example/", DiscoveryEnd::Failed, "No CalDAV server"},
      {"an events-only calendar typed",
       {{"PROPFIND https://dav.example/alice/events/", ok(multistatus(calendar("/alice/events/", "E", "VEVENT")))}},
       "https://dav.example/alice/events/",
       DiscoveryEnd::Failed,
       "holds no tasks"},
      {"a redirect to plain http elsewhere",
       {{"PROPFIND https://dav.example/.well-known/caldav", redirect("http://other.example/dav/")}},
       "https://dav.example/",
       DiscoveryEnd::Failed,
       std::string(kPlainHttpRefused)},
      {"a redirect loop",
       {{"PROPFIND https://dav.example/.well-known/caldav", redirect("/.well-known/caldav")}},
       "https://dav.example/",
       DiscoveryEnd::Failed,
       "round in circles"},
      {"a principal without a calendar home",
       {{"PROPFIND https://dav.example/.well-known/caldav", ok(multistatus(kPrincipal))},
        {"PROPFIND https://dav.example/alice/", ok(multistatus(response("/alice/", "")))}},
       "https://dav.example/",
       DiscoveryEnd::Failed,
       "where your calendars are"},
      {"a home with no task lists",
       {{"PROPFIND https://dav.example/.well-known/caldav", ok(multistatus(kHome))},
        {"PROPFIND https://dav.example/alice/", ok(multistatus(calendar("/alice/events/", "Events", "VEVENT")))}},
       "https://dav.example/",
       DiscoveryEnd::Failed,
       "No task lists"},
      {"a listing that is not XML",
       {{"PROPFIND https://dav.example/.well-known/caldav", ok(multistatus(kHome))},
        {"PROPFIND https://dav.example/alice/", ok("<html>")}},
       "https://dav.example/",
       DiscoveryEnd::Failed,
       "could not be read"},
  };
  for (const Case& c : cases) {
    // All cases share the expectations below, so a failure needs the case's name to be traced to
    // its row.
    SCOPED_TRACE(c.name);
    // A new server for each case, so no log or answer carries over from the one before.
    FakeServer s;
    s.answers = c.answers;
    const auto result = s.run({c.typed, false, "tidra"});
    EXPECT_EQ(result.end, c.end);
    // find() gives npos when the part is absent; the full message is then printed.
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_TRUE(result.collections.empty());
  }
}

// The missing well-known address answers 404, which is not an end by itself: the root is tried
// next, and only when it fails too is there no CalDAV server.
TEST(Discovery, WithoutAWellKnownAddressTheRootIsAsked) {
  // Xandikos answers the principal on its root; its home lists the tasks.
  FakeServer s;
  s.answers["PROPFIND http://localhost:8080/"] = ok(multistatus(kPrincipal));
  // Holds both the home set and a list, because the two requests to /alice/ are answered from this
  // one row. The first is read for the home, the second for the lists.
  s.answers["PROPFIND http://localhost:8080/alice/"] =
      ok(multistatus(kHome + calendar("/alice/calendars/tasks/", "Tasks", "VTODO")));
  const auto result = s.run({"http://localhost:8080", false, "tidra"});
  EXPECT_THAT(s.log, ElementsAre("PROPFIND http://localhost:8080/.well-known/caldav", "PROPFIND http://localhost:8080/",
                                 "PROPFIND http://localhost:8080/alice/", "PROPFIND http://localhost:8080/alice/"));
  ASSERT_EQ(result.end, DiscoveryEnd::Found);
  EXPECT_THAT(result.collections,
              ElementsAre(FoundCollection{"http://localhost:8080/alice/calendars/tasks/", "Tasks"}));
}

// With creation asked for, discovery goes as far as the home and then sends MKCALENDAR without
// listing what is there, as the log shows.
TEST(Discovery, CreatesATaskListNamedTidraUnderTheHome) {
  FakeServer s = radicale_like();
  // 405 is how the server says that the address is already taken. The next try appends a number:
  // tidra-7 becomes tidra-7-2, which is then created.
  s.answers["MKCALENDAR http://127.0.0.1:5232/alice/tidra-7/"] = {405, std::nullopt, "", std::nullopt};
  s.answers["MKCALENDAR http://127.0.0.1:5232/alice/tidra-7-2/"] = {201, std::nullopt, "", std::nullopt};
  // The third value is only the last part of the new address; the name shown to the user is
  // "Tidra" whatever that part is.
  const auto result = s.run({"http://127.0.0.1:5232/", true, "tidra-7"});
  EXPECT_THAT(s.log,
              ElementsAre("PROPFIND http://127.0.0.1:5232/.well-known/caldav", "PROPFIND http://127.0.0.1:5232/",
                          "PROPFIND http://127.0.0.1:5232/alice/", "MKCALENDAR http://127.0.0.1:5232/alice/tidra-7/",
                          "MKCALENDAR http://127.0.0.1:5232/alice/tidra-7-2/"));
  ASSERT_EQ(result.end, DiscoveryEnd::Found);
  EXPECT_THAT(result.collections, ElementsAre(FoundCollection{"http://127.0.0.1:5232/alice/tidra-7-2/", "Tidra"}));
  // The last request is the MKCALENDAR that succeeded. Its body must state VTODO as the only kind,
  // so that the new list counts as one that holds tasks and is not taken for an events calendar.
  const std::string& body = s.requests.back().body;
  EXPECT_NE(body.find("<d:displayname>Tidra</d:displayname>"), std::string::npos);
  EXPECT_NE(body.find("<c:comp name=\"VTODO\"/>"), std::string::npos);
  EXPECT_EQ(body.find("VEVENT"), std::string::npos);
}

// A 403 refuses the creation as such, unlike the 405 for a taken name, so the expected end is a
// failure with a message that says so.
TEST(Discovery, ListCreationThatTheServerRefusesSaysSo) {
  FakeServer s = radicale_like();
  s.answers["MKCALENDAR http://127.0.0.1:5232/alice/tidra/"] = {403, std::nullopt, "", std::nullopt};
  const auto result = s.run({"http://127.0.0.1:5232/", true, "tidra"});
  EXPECT_EQ(result.end, DiscoveryEnd::Failed);
  EXPECT_NE(result.message.find("does not allow"), std::string::npos);
}

// Servers answer with full paths, relative paths or whole addresses, and all have to become
// complete URLs. The last slash of the base decides the relative case: z/ against /x/y/ gives
// /x/y/z/, but against /x/y it replaces y and gives /x/z/. A base without a path counts as the
// root.
TEST(ResolveHref, AgainstTheAddressAsked) {
  const struct {
    const char* base;
    const char* href;
    const char* resolved;
  } cases[] = {
      {"https://a.example/x/y/", "/p/", "https://a.example/p/"},
      {"https://a.example/x/y/", "z/", "https://a.example/x/y/z/"},
      {"https://a.example/x/y", "z/", "https://a.example/x/z/"},
      {"https://a.example", "z/", "https://a.example/z/"},
      {"https://a.example/x/", "https://b.example/q/", "https://b.example/q/"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_href(c.base, c.href), c.resolved) << c.base << " + " << c.href;
}

}  // namespace
}  // namespace tidra::sync
