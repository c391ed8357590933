// Reading WebDAV answers as Radicale and Xandikos send them, and error bodies.
#include <gtest/gtest.h>

#include "core/sync/webdav_xml.hpp"

namespace tidra::sync {
namespace {

// Runs literal server answers through parse_multistatus and parse_error_body and checks the fields
// they fill, then checks the request bodies sent the other way. The answers vary in namespace
// prefixes, line ends and the place where a status or error stands, since servers differ in all of
// these. task_collections works on a parsed answer and picks the calendars that can hold to-dos. A
// parse result must be tested for a value before its responses are read.
TEST(Multistatus, DiscoveryOffersOnlyCollectionsThatHoldToDos) {
  // Of the four responses, /alice/ is a plain collection without the calendar type and
  // /alice/events/ names only VEVENT, so both drop out. /alice/all/ reports its component set
  // under a 404 propstat, which must count as not stated, not as an empty set that allows nothing.
  const auto ms = parse_multistatus(R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav" xmlns:CS="http://calendarserver.org/ns/">
 <response><href>/alice/</href><propstat><prop><resourcetype><collection/></resourcetype></prop>
  <status>HTTP/1.1 200 OK</status></propstat></response>
 <response><href>/alice/tasks/</href><propstat><prop>
  <resourcetype><collection/><C:calendar/></resourcetype><displayname>Tasks &amp; more</displayname>
  <C:supported-calendar-component-set><C:comp name="VTODO"/></C:supported-calendar-component-set>
  <CS:getctag>"ct1"</CS:getctag><sync-token>http://radicale.org/ns/sync/abc</sync-token></prop>
  <status>HTTP/1.1 200 OK</status></propstat></response>
 <response><href>/alice/events/</href><propstat><prop><resourcetype><collection/><C:calendar/></resourcetype>
  <C:supported-calendar-component-set><C:comp name="VEVENT"/></C:supported-calendar-component-set></prop>
  <status>HTTP/1.1 200 OK</status></propstat></response>
 <response><href>/alice/all/</href><propstat><prop><resourcetype><collection/><C:calendar/></resourcetype></prop>
  <status>HTTP/1.1 200 OK</status></propstat>
  <propstat><prop><C:supported-calendar-component-set/></prop><status>HTTP/1.1 404 Not Found</status></propstat></response>
</multistatus>)");
  ASSERT_TRUE(ms.has_value());
  const auto offered = task_collections(*ms);
  // The size is asserted because the lines below index the first two entries.
  ASSERT_EQ(offered.size(), 2U);
  EXPECT_EQ(offered[0]->href, "/alice/tasks/");
  EXPECT_EQ(offered[0]->display_name, "Tasks & more");
  // The quotes are part of the tag and must stay, while the &amp; in the display name is decoded.
  EXPECT_EQ(offered[0]->ctag, "\"ct1\"");
  EXPECT_EQ(offered[0]->sync_token, "http://radicale.org/ns/sync/abc");
  EXPECT_EQ(offered[1]->href, "/alice/all/");  // states no component set: holds every kind
}

TEST(Multistatus, PrincipalAndCalendarHome) {
  // The prefixes here are d and cal instead of a default namespace, so elements have to be matched
  // by namespace and local name. The spaces around the calendar home's href must be trimmed.
  const auto ms = parse_multistatus(R"(<d:multistatus xmlns:d="DAV:" xmlns:cal="urn:ietf:params:xml:ns:caldav">
<d:response><d:href>/</d:href><d:propstat><d:prop>
<d:current-user-principal><d:href>/alice/</d:href></d:current-user-principal>
<cal:calendar-home-set><d:href> /alice/cals/ </d:href></cal:calendar-home-set>
</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>)");
  ASSERT_TRUE(ms.has_value());
  ASSERT_EQ(ms->responses.size(), 1U);
  EXPECT_EQ(ms->responses[0].principal, "/alice/");
  EXPECT_EQ(ms->responses[0].calendar_homes, std::vector<std::string>{"/alice/cals/"});
}

TEST(Multistatus, SyncCollectionReportsChangesDeletionsAndTheNewToken) {
  // The deleted object has its status directly in the response, with no propstat around it. The
  // new token stands beside the responses, not inside one.
  const auto ms = parse_multistatus(R"(<multistatus xmlns="DAV:">
<response><href>/alice/tasks/1.ics</href><propstat><prop><getetag>"e1"</getetag></prop>
<status>HTTP/1.1 200 OK</status></propstat></response>
<response><href>/alice/tasks/2.ics</href><status>HTTP/1.1 404 Not Found</status></response>
<sync-token>http://radicale.org/ns/sync/def</sync-token></multistatus>)");
  ASSERT_TRUE(ms.has_value());
  ASSERT_EQ(ms->responses.size(), 2U);
  EXPECT_EQ(ms->responses[0].etag, "\"e1\"");
  // A 404 is how the report marks a member that is gone, so this number separates deletions from
  // changes.
  EXPECT_EQ(ms->responses[1].status, 404);
  EXPECT_EQ(ms->sync_token, "http://radicale.org/ns/sync/def");
}

// XML reading turns every CRLF into LF; iCalendar's CRLF line ends come back
// (a server that escapes its CRs as &#13; keeps them as sent).
TEST(Multistatus, MultigetCarriesCalendarDataWithItsLineEnds) {
  // The three inputs are real CRLFs, escaped CRs and bare LFs, and all must give the same text.
  // Where &#13; has kept the CR, adding another blindly would give two before the LF.
  for (const char* data : {"BEGIN:VCALENDAR\r\nX-A:1 &lt; 2\r\nEND:VCALENDAR\r\n",
                           "BEGIN:VCALENDAR&#13;\nX-A:1 &lt; 2&#13;\nEND:VCALENDAR&#13;\n",
                           "BEGIN:VCALENDAR\nX-A:1 &lt; 2\nEND:VCALENDAR\n"}) {
    const auto ms = parse_multistatus(
        std::string("<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
                    "<href>/t/1.ics</href><propstat><prop><getetag>\"e\"</getetag><C:calendar-data>") +
        data + "</C:calendar-data></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>");
    ASSERT_TRUE(ms.has_value());
    EXPECT_EQ(ms->responses[0].calendar_data, "BEGIN:VCALENDAR\r\nX-A:1 < 2\r\nEND:VCALENDAR\r\n") << data;
  }
}

TEST(Multistatus, WrongDocumentsAreErrors) {
  for (const char* text :
       {"", "not xml", "<html><body>502</body></html>", "<multistatus/>",
        R"(<!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]><multistatus xmlns="DAV:">&e;</multistatus>)"}) {
    // Either outcome passes in this loop, an error or an answer without responses. What must not
    // happen is a response read out of such a text.
    const auto ms = parse_multistatus(text);
    if (ms) {
      EXPECT_TRUE(ms->responses.empty()) << text;
    }
  }
  // The element name is right but it is not in the DAV: namespace, so this one has to be an error.
  EXPECT_FALSE(parse_multistatus("<multistatus/>").has_value());
}

TEST(ErrorBody, NamesThePreconditions) {
  struct Case {
    const char* body;
    std::string_view condition;
  };
  // The condition is named by a child element of the error. Only the second body also gives an
  // href, the object that already has the uid.
  const Case cases[] = {
      {R"(<?xml version='1.0' encoding='utf-8'?><D:error xmlns:D="DAV:"><D:valid-sync-token /></D:error>)",
       kValidSyncToken},
      {R"(<error xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><C:no-uid-conflict><href>/a/b.ics</href></C:no-uid-conflict></error>)",
       kNoUidConflict},
      {R"(<D:error xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><C:valid-calendar-data/></D:error>)",
       kValidCalendarData},
  };
  for (const auto& c : cases) {
    const auto error = parse_error_body(c.body);
    ASSERT_TRUE(error.has_value()) << c.body;
    EXPECT_TRUE(error->has(c.condition)) << c.body;
  }
  // The href is nested inside the condition element, so it has to be looked for there.
  EXPECT_EQ(parse_error_body(cases[1].body)->conflicting_href, "/a/b.ics");
  // Radicale 3.1 (409) and Xandikos 0.2 (207 with a 412 inside), as sent.
  EXPECT_TRUE(parse_error_body("<?xml version='1.0' encoding='utf-8'?>\n<error xmlns=\"DAV:\" "
                               "xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><C:no-uid-conflict /></error>")
                  ->has(kNoUidConflict));
  // The error sits inside a response of a multistatus, so parse_error_body has to look deeper than
  // the root element. The same text must also parse as a multistatus, where the refusal shows only
  // as the response's status.
  const std::string xandikos =
      "<ns0:multistatus xmlns:ns0=\"DAV:\" xmlns:ns1=\"urn:ietf:params:xml:ns:caldav\"><ns0:response><ns0:href>"
      "http%3A//127.0.0.1%3A53233/user/calendars/calendar/b.ics</ns0:href><ns0:status>HTTP/1.1 412 Precondition "
      "Failed</ns0:status><ns0:error><ns1:no-uid-conflict /></ns0:error><ns0:responsedescription>UID already in use."
      "</ns0:responsedescription></ns0:response></ns0:multistatus>";
  EXPECT_TRUE(parse_error_body(xandikos)->has(kNoUidConflict));
  const auto ms = parse_multistatus(xandikos);
  ASSERT_TRUE(ms.has_value());
  // The request as a whole was answered with 207, so the 412 can be learned only from the body.
  EXPECT_EQ(ms->responses[0].status, 412);
  EXPECT_FALSE(parse_error_body("Precondition Failed").has_value());
  // A well-formed multistatus with no error in it names no condition, so it must not pass as an
  // error body.
  EXPECT_FALSE(parse_error_body("<multistatus xmlns=\"DAV:\"/>").has_value());
}

TEST(RequestBodies, AreWellFormedAndAskForNoLimit) {
  // The token and one path contain XML special characters on purpose, to show that values from
  // outside are escaped when put into a body.
  const std::string bodies[] = {request_body::principal(),
                                request_body::calendar_home(),
                                request_body::collections(),
                                request_body::etags(),
                                request_body::sync_collection("tok&<"),
                                request_body::multiget({"/a/1.ics", "/a/<2>.ics"}),
                                request_body::make_calendar("Tidra")};
  for (const auto& body : bodies) {
    // Searching for the bare word also rules out a limit element under any prefix. A limited
    // report could leave out members.
    EXPECT_EQ(body.find("limit"), std::string::npos) << body;
    // The path /a/<2>.ics must not appear unescaped, or the parser at the other end would take <2>
    // for markup.
    EXPECT_EQ(body.find("<2>"), std::string::npos) << body;
  }
  // The token tok&< has to become tok&amp;&lt; with each character escaped once.
  EXPECT_NE(request_body::sync_collection("tok&<").find("tok&amp;&lt;"), std::string::npos);
  // A calendar made here states that it holds VTODO, which is what task_collections looks for when
  // a component set is given.
  EXPECT_NE(request_body::make_calendar("Tidra").find("<c:comp name=\"VTODO\"/>"), std::string::npos);
}

}  // namespace
}  // namespace tidra::sync
