// Reading the iCalendar fixtures beside these tests, and small builders.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tidra::sync::testing {

inline std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TIDRA_SYNC_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small to-do object; `extra` lines go inside the VTODO (CRLF added).
inline std::string todo(const std::string& uid, const std::string& extra = "") {
  std::string lines;
  std::size_t start = 0;
  while (start < extra.size()) {
    const auto nl = extra.find('\n', start);
    lines += extra.substr(start, nl - start) + "\r\n";
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
         "\r\nDTSTAMP:20251201T000000Z\r\n" + lines + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

}  // namespace tidra::sync::testing
