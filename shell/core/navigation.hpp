// What the window may show, and which documents are the app's own: the rules
// behind the web view's navigation lock, the start-up scripts' allow list and
// the command channel's judgement of where a message comes from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.hpp"

namespace tidra {

// "scheme://host[:port]" of an address with an authority, scheme and host
// lower-cased; nullopt for addresses without one (about:, data:, file:,
// javascript:), with user info, or malformed.
std::optional<std::string> origin_of(std::string_view address);

// The origin of the app's own page: the app scheme's ("tidra://localhost"),
// or the development server's in builds that load the page from there.
std::string app_origin(const AppSettings& settings, bool use_dev_page);

// Whether a document at `address` belongs to the app's own page: the app
// origin followed by a path ("tidra://localhost/", never the bare origin).
bool is_app_document(std::string_view address, std::string_view app_origin);

enum class NavigationKind {
  Load,       // a frame of the window loads an address (link, script, drop, redirect, reload)
  NewWindow,  // the page asks for another window (window.open, target=_blank)
};

enum class NavigationVerdict { Allow, Refuse };

// The window shows the app's own page and nothing else; it opens no other window.
NavigationVerdict decide_navigation(NavigationKind kind, std::string_view target, std::string_view app_origin);

// WebKit user-content URL patterns that match every document of the app's
// own page (and nothing else), for the start-up scripts' allow list.
std::vector<std::string> app_document_patterns(std::string_view app_origin);

// The address of the document the window has committed to, for judging the
// messages its page sends. While a new load is pending the sender may be the
// old document or the new one, so there is no committed address to judge by.
class PageLoadState {
 public:
  void load_started() { pending_ = true; }
  void load_committed(std::string address) {
    committed_ = std::move(address);
    pending_ = false;
  }
  // A load that ends without committing (refused, failed) leaves the old document.
  void load_finished() { pending_ = false; }

  // nullopt while a load is pending or before the first commit.
  std::optional<std::string_view> committed_address() const {
    if (pending_ || !committed_) return std::nullopt;
    return std::string_view(*committed_);
  }

 private:
  std::optional<std::string> committed_;
  bool pending_ = false;
};

}  // namespace tidra
