// Where sync keeps what is not secret: the account's settings in
// $XDG_CONFIG_HOME/<identifier>/sync.ini (GKeyFile, group [sync]) and the
// state of the last cycle under $XDG_DATA_HOME/<identifier>/sync/, written
// atomically on a worker thread, one write at a time.
#pragma once

#include <glib.h>

#include <memory>
#include <optional>
#include <string>

#include "core/sync/sync_settings.hpp"
#include "core/sync/sync_state.hpp"

namespace tidra::gtk {

class SyncFiles {
 public:
  explicit SyncFiles(const std::string& identifier);
  ~SyncFiles();
  SyncFiles(const SyncFiles&) = delete;
  SyncFiles& operator=(const SyncFiles&) = delete;

  // The settings, when present and usable; anything else reads as no account.
  std::optional<sync::SyncSettings> read_settings() const;
  // Errors are user-facing texts.
  std::optional<std::string> write_settings(const sync::SyncSettings& settings) const;
  void remove_settings() const;

  // The state kept for `collection`, or a fresh one.
  sync::SyncState read_state(const std::string& collection) const;
  void write_state(sync::SyncState state);
  void remove_state(const std::string& collection) const;

  // Waits (iterating the main context, at most until `deadline_us` of the
  // monotonic clock) for the writes started so far.
  void flush(gint64 deadline_us);

 private:
  struct Writer;
  std::string settings_path_;
  std::string state_folder_;
  std::shared_ptr<Writer> writer_;
};

}  // namespace tidra::gtk
