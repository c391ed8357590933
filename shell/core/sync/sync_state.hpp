// What sync keeps between cycles and across restarts, in one file under
// $XDG_DATA_HOME/com.vendrix.lumora/sync/: the last version both sides agreed
// on (with each object's raw text and ETag), the last local list read and
// when each of its fields changed, and the collection's sync token.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/sync/sync_item.hpp"

namespace tidra::sync {

struct BaseEntry {
  SyncItem item;
  std::string href;
  std::string etag;      // empty until the server has told it
  std::string raw;       // the object's text that goes with `etag`
  bool cleared = false;  // swept by the daily clear here; stays on the server as history
  bool operator==(const BaseEntry&) const = default;
};

struct SeenLocal {
  SyncItem item;
  std::int64_t text_at = 0;  // when each field was first read with its present value
  std::int64_t completed_at = 0;
  std::int64_t sort_at = 0;
  bool operator==(const SeenLocal&) const = default;
};

struct SyncState {
  std::string collection;  // the collection these entries belong to
  std::string sync_token;  // empty: list by ETags
  std::map<std::string, BaseEntry> base;
  std::map<std::string, SeenLocal> seen;
  std::int64_t last_clear_ms = 0;             // the last daily clear this state has taken into account
  std::set<std::string> reported_unparsable;  // hrefs already logged once
  std::map<std::string, SyncItem> rejected;   // uploads the server refused: not sent again while unchanged
  // The page's stored list, byte for byte, when its items last equalled the
  // live part of `base` (empty when unknown): that text needs no reading.
  std::string agreed_list;
  // A server without sync-collection: its ETag listing, byte for byte, when
  // it last named exactly the objects of `base` (empty when unknown). The
  // same answer again means nothing changed there, and is not read.
  std::string agreed_listing;
  bool operator==(const SyncState&) const = default;
};

std::string serialise_state(const SyncState& state);

// A state read back; a file that is not ours or is damaged is an error (the
// caller starts afresh from the server, which duplicates rather than loses).
std::expected<SyncState, std::string> parse_state(std::string_view text);

// The file name of the state of one collection, in that folder.
std::string state_file_name(std::string_view collection_url);

}  // namespace tidra::sync
