/*
 * Reads and writes the sync settings and the per-collection sync state as files in the user's
 * config and data folders. Settings are written on the calling thread, so an error can be
 * returned; states go through Writer, which serialises and writes them on a GTask worker and
 * reports back on the main loop. Reading never fails outwardly: unusable settings read as none, an
 * unusable state as a fresh one. Before the process ends, flush must run, or a state still queued
 * is lost.
 */
#include "gtk/sync/sync_files.hpp"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <utility>

#include "core/atomic_file.hpp"
#include "core/whole_file.hpp"
#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {
namespace {

using KeyFilePtr = std::unique_ptr<GKeyFile, Releaser<g_key_file_unref>>;

// For example, "/home/u/.config", "tidra" and "sync.ini" give "/home/u/.config/tidra/sync.ini".
std::string path_in(const char* base, const std::string& identifier, const char* name) {
  GCharPtr path(g_build_filename(base, identifier.c_str(), name, nullptr));
  return path.get();
}

// A state file is several megabytes at a thousand tasks: never read whole
// beyond this.
constexpr std::size_t kStateLimit = std::size_t{256} * 1024 * 1024;

}  // namespace

// One write at a time, so an older state can never be renamed over a newer
// one; of the states handed in meanwhile only the latest is written.
struct SyncFiles::Writer {
  // Set once by the SyncFiles constructor before any write starts; the worker thread reads it
  // without a lock.
  std::string folder;
  // This flag and the queued state belong to the main loop; the worker must not touch them.
  bool writing = false;
  std::optional<sync::SyncState> queued;

  // If B and then C arrive while A is being written, C replaces B in the queue and is written once
  // A is done. Each job shares ownership of the Writer, so a write under way outlives the
  // SyncFiles.
  static void start(const std::shared_ptr<Writer>& self, sync::SyncState state) {
    if (self->writing) {
      self->queued = std::move(state);
      return;
    }
    self->writing = true;
    struct Job {
      std::shared_ptr<Writer> writer;
      sync::SyncState state;
      std::string error;
    };
    GTask* task = g_task_new(
        nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
          auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
          if (!job->error.empty())
            std::fprintf(stderr, "sync: could not keep the sync state: %s\n", job->error.c_str());
          std::shared_ptr<Writer> writer = job->writer;
          // Cleared before start is called, which would otherwise only queue the state again.
          writer->writing = false;
          if (writer->queued) {
            sync::SyncState next = std::move(*writer->queued);
            // A moved-from optional still holds a value, so without the reset the emptied state
            // would be written next.
            writer->queued.reset();
            start(writer, std::move(next));
          }
        },
        nullptr);
    g_task_set_task_data(task, new Job{self, std::move(state), {}},
                         [](gpointer job) { delete static_cast<Job*>(job); });
    // Serialising happens here as well, so a large state does not hold up the main loop.
    g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
      auto& job = *static_cast<Job*>(data);
      g_mkdir_with_parents(job.writer->folder.c_str(), 0700);
      PosixFileOps ops;
      const auto written = write_file_atomically(job.writer->folder, sync::state_file_name(job.state.collection),
                                                 sync::serialise_state(job.state), ops);
      // The error travels in the job, not in the task's result: the completion logs it, and the
      // write is not tried again.
      if (!written) job.error = written.error().message();
      g_task_return_boolean(t, TRUE);
    });
    // The running task holds its own reference.
    g_object_unref(task);
  }
};

SyncFiles::SyncFiles(const std::string& identifier)
    : settings_path_(path_in(g_get_user_config_dir(), identifier, "sync.ini")),
      state_folder_(path_in(g_get_user_data_dir(), identifier, "sync")),
      writer_(std::make_shared<Writer>()) {
  writer_->folder = state_folder_;
}

SyncFiles::~SyncFiles() = default;

std::optional<sync::SyncSettings> SyncFiles::read_settings() const {
  KeyFilePtr file(g_key_file_new());
  if (!g_key_file_load_from_file(file.get(), settings_path_.c_str(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
  const std::string group(sync::kSettingsGroup);
  // A missing key reads as an empty string and is left to checked_settings to judge.
  const auto read = [&](const char* key) {
    GCharPtr value(g_key_file_get_string(file.get(), group.c_str(), key, nullptr));
    return value ? std::string(value.get()) : std::string();
  };
  const auto checked = sync::checked_settings({read("url"), read("username"), read("collection")});
  if (!checked) return std::nullopt;
  return *checked;
}

// Returns nothing on success and the text to show on failure.
std::optional<std::string> SyncFiles::write_settings(const sync::SyncSettings& settings) const {
  KeyFilePtr file(g_key_file_new());
  const std::string group(sync::kSettingsGroup);
  g_key_file_set_string(file.get(), group.c_str(), "url", settings.url.c_str());
  g_key_file_set_string(file.get(), group.c_str(), "username", settings.username.c_str());
  g_key_file_set_string(file.get(), group.c_str(), "collection", settings.collection.c_str());
  gsize length = 0;
  GCharPtr text(g_key_file_to_data(file.get(), &length, nullptr));
  GCharPtr folder(g_path_get_dirname(settings_path_.c_str()));
  g_mkdir_with_parents(folder.get(), 0700);
  PosixFileOps ops;
  GCharPtr name(g_path_get_basename(settings_path_.c_str()));
  const auto written = write_file_atomically(folder.get(), name.get(), std::string_view(text.get(), length), ops);
  if (!written) return "The sync settings could not be saved: " + written.error().message();
  return std::nullopt;
}

void SyncFiles::remove_settings() const { g_remove(settings_path_.c_str()); }

// Whatever goes wrong, the state returned carries the collection asked for.
sync::SyncState SyncFiles::read_state(const std::string& collection) const {
  sync::SyncState fresh;
  fresh.collection = collection;
  GCharPtr path(g_build_filename(state_folder_.c_str(), sync::state_file_name(collection).c_str(), nullptr));
  const auto text = read_whole_file(path.get(), kStateLimit);
  if (!text) return fresh;
  auto state = sync::parse_state(*text);
  if (!state) {
    std::fprintf(stderr, "sync: the kept sync state is unreadable (%s); starting afresh from the server\n",
                 state.error().c_str());
    return fresh;
  }
  // A state agreed for another collection must not be compared with this one.
  if (state->collection != collection) return fresh;
  return std::move(*state);
}

void SyncFiles::write_state(sync::SyncState state) { Writer::start(writer_, std::move(state)); }

void SyncFiles::remove_state(const std::string& collection) const {
  GCharPtr path(g_build_filename(state_folder_.c_str(), sync::state_file_name(collection).c_str(), nullptr));
  g_remove(path.get());
}

// Must run on the main loop's thread, since the completion that clears the writing flag is
// dispatched by the iterations here. Other sources may run meanwhile. At quit the deadline is
// shared with the last cycle: if that takes one of the three seconds, two are left here.
void SyncFiles::flush(gint64 deadline_us) {
  GMainContext* context = g_main_context_default();
  while ((writer_->writing || writer_->queued) && g_get_monotonic_time() < deadline_us)
    if (!g_main_context_iteration(context, FALSE)) g_usleep(1000);
}

}  // namespace tidra::gtk
