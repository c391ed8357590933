/*
 * Reads WebDAV and CalDAV answers into plain structs and builds the XML of the requests. Both
 * parse functions load the document, check its root element and copy out what they need, so their
 * results hold no pointers into the libxml2 tree, which is freed on return. Elements are matched
 * by namespace and local name, which makes the prefixes a server chooses irrelevant. Request
 * bodies are fixed templates, with the caller's values escaped before they go in.
 */
#include "core/sync/webdav_xml.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>

namespace tidra::sync {
namespace {

constexpr std::string_view kDav = "DAV:";
constexpr std::string_view kCalDav = "urn:ietf:params:xml:ns:caldav";
constexpr std::string_view kCalServer = "http://calendarserver.org/ns/";

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

DocPtr read_xml(std::string_view xml) {
  // The limit of 64 MiB also keeps the size within the int that xmlReadMemory takes. Too large and
  // malformed input both give null, so callers handle them alike.
  if (xml.size() > std::size_t{64} * 1024 * 1024) return nullptr;
  // NONET keeps the parser from fetching anything over the network, and NOCDATA turns CDATA
  // sections into ordinary text nodes.
  return DocPtr(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "dav.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
}

// Accepts null and answers false, so the result of child() or a missing root can be passed
// straight in. An element without a namespace does not match.
bool is(const xmlNode* n, std::string_view ns, std::string_view name) {
  return n && n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
         std::string_view(reinterpret_cast<const char*>(n->ns->href)) == ns &&
         std::string_view(reinterpret_cast<const char*>(n->name)) == name;
}

std::string text_of(const xmlNode* n) {
  std::string out;
  // libxml2 returns a newly allocated string holding the text of the node and its descendants; it
  // is copied and then released with xmlFree.
  if (xmlChar* content = xmlNodeGetContent(n)) {
    out = reinterpret_cast<const char*>(content);
    xmlFree(content);
  }
  return out;
}

// Indented XML may put line breaks around a value: "\n  /cal/a.ics\n" becomes "/cal/a.ics". A
// string of nothing but white space becomes empty.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// XML parsers turn CRLF into LF; iCalendar lines end with CRLF.
std::string with_crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR is added only where none stands before the LF, so a CRLF that survived as a character
    // reference is not doubled: "A\nB\r\n" becomes "A\r\nB\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

template <typename F>
void each_child(const xmlNode* n, F&& f) {
  // A null node simply has no children, which lets callers pass a missing element. The type test
  // skips the white space between elements.
  for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) f(c);
}

const xmlNode* child(const xmlNode* n, std::string_view ns, std::string_view name) {
  for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (is(c, ns, name)) return c;
  return nullptr;
}

// "HTTP/1.1 404 Not Found" -> 404
int status_code(const std::string& line) {
  const auto space = line.find(' ');
  if (space == std::string::npos) return 0;
  int code = 0;
  const char* begin = line.data() + space + 1;
  const auto [end, ec] = std::from_chars(begin, line.data() + line.size(), code);
  // The code must be exactly three characters long, so "HTTP/1.1 20" gives 0, as does a line
  // without a space. The reason phrase may be missing.
  return ec == std::errc{} && end - begin == 3 ? code : 0;
}

// Runs once for each successful propstat of a response and adds to the same `out`. A property that
// was not sent leaves its optional empty, while one sent without content becomes an empty string.
void read_prop(const xmlNode* prop, DavResponse& out) {
  each_child(prop, [&](const xmlNode* p) {
    if (is(p, kDav, "getetag"))
      out.etag = trimmed(text_of(p));
    else if (is(p, kCalServer, "getctag"))
      out.ctag = trimmed(text_of(p));
    else if (is(p, kDav, "displayname"))
      out.display_name = text_of(p);
    else if (is(p, kDav, "sync-token"))
      out.sync_token = trimmed(text_of(p));
    else if (is(p, kCalDav, "calendar-data"))
      out.calendar_data = with_crlf(text_of(p));
    else if (is(p, kDav, "current-user-principal")) {
      if (const xmlNode* h = child(p, kDav, "href")) out.principal = trimmed(text_of(h));
    } else if (is(p, kCalDav, "calendar-home-set")) {
      each_child(p, [&](const xmlNode* h) {
        if (is(h, kDav, "href")) out.calendar_homes.push_back(trimmed(text_of(h)));
      });
    } else if (is(p, kDav, "resourcetype")) {
      out.is_calendar = child(p, kCalDav, "calendar") != nullptr;
    } else if (is(p, kCalDav, "supported-calendar-component-set")) {
      // Set before the components are read, so a set without VTODO stays distinct from no set at
      // all; task_collections treats the two differently.
      out.has_component_set = true;
      each_child(p, [&](const xmlNode* comp) {
        if (!is(comp, kCalDav, "comp")) return;
        // xmlGetProp returns a copy that belongs to the caller, hence the xmlFree below.
        xmlChar* name = xmlGetProp(comp, reinterpret_cast<const xmlChar*>("name"));
        if (name && std::string_view(reinterpret_cast<const char*>(name)) == "VTODO") out.holds_todos = true;
        if (name) xmlFree(name);
      });
    }
  });
}

// Works on the source characters one at a time, so the ampersand of an entity just written is not
// escaped again. The input is taken as plain text, not as XML that is already escaped.
std::string xml_escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

}  // namespace

std::expected<Multistatus, std::string> parse_multistatus(std::string_view xml) {
  const DocPtr doc = read_xml(xml);
  if (!doc) return std::unexpected(std::string("the answer is not XML"));
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!is(root, kDav, "multistatus")) return std::unexpected(std::string("the answer is not a WebDAV multistatus"));
  Multistatus out;
  each_child(root, [&](const xmlNode* r) {
    // This is the token directly under the root, as sync-collection sends it; a collection's own
    // sync-token property arrives through read_prop instead.
    if (is(r, kDav, "sync-token")) out.sync_token = trimmed(text_of(r));
    if (!is(r, kDav, "response")) return;
    DavResponse response;
    if (const xmlNode* h = child(r, kDav, "href")) response.href = trimmed(text_of(h));
    if (const xmlNode* s = child(r, kDav, "status")) response.status = status_code(trimmed(text_of(s)));
    // The error element is often absent; child() then returns null and the loop does nothing.
    each_child(child(r, kDav, "error"), [&](const xmlNode* c) {
      const std::string ns = c->ns && c->ns->href ? reinterpret_cast<const char*>(c->ns->href) : "";
      // Builds the form the header's constants use, for example "{DAV:}valid-sync-token", so the
      // conditions can be compared as strings.
      response.error_conditions.insert("{" + ns + "}" + reinterpret_cast<const char*>(c->name));
    });
    each_child(r, [&](const xmlNode* ps) {
      if (!is(ps, kDav, "propstat")) return;
      const xmlNode* s = child(ps, kDav, "status");
      const int code = s ? status_code(trimmed(text_of(s))) : 0;
      // Servers list properties they lack as empty elements in a 404 propstat; reading those would
      // turn "not there" into an empty value. A propstat without a readable status counts as 0 and
      // is skipped too.
      if (code >= 200 && code < 300) read_prop(child(ps, kDav, "prop"), response);
    });
    // Without an href nothing tells which resource the response is about, so it is dropped.
    if (!response.href.empty()) out.responses.push_back(std::move(response));
  });
  return out;
}

std::optional<DavError> parse_error_body(std::string_view xml) {
  const DocPtr doc = read_xml(xml);
  if (!doc) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (is(root, kDav, "multistatus")) {
    // Xandikos answers a refused PUT with 207 and the error inside the response.
    const xmlNode* response = child(root, kDav, "response");
    // Without a response or an error in it, root becomes null and the check below returns nothing.
    root = response ? child(response, kDav, "error") : nullptr;
  }
  if (!is(root, kDav, "error")) return std::nullopt;
  DavError out;
  each_child(root, [&](const xmlNode* c) {
    const std::string ns = c->ns && c->ns->href ? reinterpret_cast<const char*>(c->ns->href) : "";
    out.conditions.insert("{" + ns + "}" + reinterpret_cast<const char*>(c->name));
    // The href names the object that already holds the UID; it stays unset when the server leaves
    // it out.
    if (is(c, kCalDav, "no-uid-conflict"))
      if (const xmlNode* h = child(c, kDav, "href")) out.conflicting_href = trimmed(text_of(h));
  });
  return out;
}

// The pointers lead into listing.responses, so the listing must outlive them and its vector must
// not change meanwhile.
std::vector<const DavResponse*> task_collections(const Multistatus& listing) {
  std::vector<const DavResponse*> out;
  for (const DavResponse& r : listing.responses)
    if (r.is_calendar && (!r.has_component_set || r.holds_todos)) out.push_back(&r);
  return out;
}

namespace request_body {

std::string principal() {
  return std::string(kHeader) +
         "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:current-user-principal/></d:prop></d:propfind>\n";
}

std::string probe() {
  return std::string(kHeader) +
         "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:resourcetype/>"
         "<d:displayname/><c:supported-calendar-component-set/><d:current-user-principal/><c:calendar-home-set/>"
         "</d:prop></d:propfind>\n";
}

std::string calendar_home() {
  return std::string(kHeader) +
         "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><c:calendar-home-set/>"
         "</d:prop></d:propfind>\n";
}

// Asks for resourcetype and the component set together because task_collections needs both to
// choose.
std::string collections() {
  return std::string(kHeader) +
         "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
         "xmlns:cs=\"http://calendarserver.org/ns/\">"
         "<d:prop><d:resourcetype/><d:displayname/><c:supported-calendar-component-set/><cs:getctag/><d:sync-token/>"
         "</d:prop></d:propfind>\n";
}

std::string etags() {
  return std::string(kHeader) +
         "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/><d:sync-token/></d:prop></d:propfind>\n";
}

// The token is text from the server, decoded when it was read, so it is escaped again here. Sync
// level 1 limits the report to the collection's direct members.
std::string sync_collection(std::string_view token) {
  return std::string(kHeader) + "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" + xml_escape(token) +
         "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>\n";
}

std::string multiget(const std::vector<std::string>& hrefs) {
  std::string out = std::string(kHeader) +
                    "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                    "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
  // The hrefs were decoded on reading as well, so a path with an ampersand must be escaped to keep
  // the body well-formed.
  for (const std::string& href : hrefs) out += "<d:href>" + xml_escape(href) + "</d:href>";
  return out + "</c:calendar-multiget>\n";
}

// Naming VTODO in the component set lets task_collections accept the new calendar once the server
// lists it with that set.
std::string make_calendar(std::string_view name) {
  return std::string(kHeader) +
         R"(<c:mkcalendar xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:set><d:prop><d:displayname>)" +
         xml_escape(name) +
         "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VTODO\"/>"
         "</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>\n";
}

}  // namespace request_body
}  // namespace tidra::sync
