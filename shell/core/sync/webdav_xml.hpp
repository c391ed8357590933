// Reading the WebDAV and CalDAV answers a cycle gets (libxml2), and the
// request bodies it sends.
#pragma once

#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tidra::sync {

// One <response> of a 207 multistatus, with the properties that came with a
// 2xx propstat.
struct DavResponse {
  std::string href;
  int status = 0;  // the response's own status line (sync-collection: 404 = deleted); 0 when absent
  std::optional<std::string> etag;
  std::optional<std::string> ctag;
  std::optional<std::string> display_name;
  std::optional<std::string> calendar_data;  // line ends as CRLF (XML reading made them LF)
  std::optional<std::string> principal;      // current-user-principal's href
  std::vector<std::string> calendar_homes;
  bool is_calendar = false;                // resourcetype holds CALDAV:calendar
  bool has_component_set = false;          // supported-calendar-component-set was sent
  bool holds_todos = false;                // ... and names VTODO
  std::optional<std::string> sync_token;   // the collection's DAV:sync-token property
  std::set<std::string> error_conditions;  // a <D:error> inside the response (Xandikos answers a PUT so)
};

struct Multistatus {
  std::vector<DavResponse> responses;
  std::optional<std::string> sync_token;  // sync-collection's new token
};

std::expected<Multistatus, std::string> parse_multistatus(std::string_view xml);

// An error body (<D:error>): the preconditions it names, as "{namespace}name".
struct DavError {
  std::set<std::string> conditions;
  std::optional<std::string> conflicting_href;  // inside CALDAV:no-uid-conflict
  bool has(std::string_view condition) const { return conditions.contains(std::string(condition)); }
};
constexpr std::string_view kValidSyncToken = "{DAV:}valid-sync-token";
constexpr std::string_view kNoUidConflict = "{urn:ietf:params:xml:ns:caldav}no-uid-conflict";
constexpr std::string_view kValidCalendarData = "{urn:ietf:params:xml:ns:caldav}valid-calendar-data";
constexpr std::string_view kMaxResourceSize = "{urn:ietf:params:xml:ns:caldav}max-resource-size";
constexpr std::string_view kValidCalendarObject = "{urn:ietf:params:xml:ns:caldav}valid-calendar-object-resource";
constexpr std::string_view kSupportedCalendarData = "{urn:ietf:params:xml:ns:caldav}supported-calendar-data";

// Nothing when the body is not a DAV error document.
std::optional<DavError> parse_error_body(std::string_view xml);

// Collections offered for tasks: calendars whose component set names VTODO
// (a calendar that states no set holds every kind).
std::vector<const DavResponse*> task_collections(const Multistatus& listing);

namespace request_body {
std::string principal();      // PROPFIND Depth 0: current-user-principal
std::string probe();          // PROPFIND Depth 0: what an address typed is (calendar, principal, home)
std::string calendar_home();  // PROPFIND Depth 0: calendar-home-set
std::string collections();    // PROPFIND Depth 1: resourcetype, displayname, component set, ctag, sync-token
std::string etags();          // PROPFIND Depth 1: getetag, resourcetype (to skip the collection), its sync-token
std::string sync_collection(std::string_view token);          // REPORT Depth 1 (empty token: initial), no limit
std::string multiget(const std::vector<std::string>& hrefs);  // REPORT calendar-multiget
std::string make_calendar(std::string_view name);             // MKCALENDAR for a VTODO list
}  // namespace request_body

}  // namespace tidra::sync
