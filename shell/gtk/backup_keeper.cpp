#include "gtk/backup_keeper.hpp"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "contract/shell_page.hpp"
#include "core/backups.hpp"
#include "gtk/gobject_handles.hpp"

namespace tidra::gtk {
namespace {

// The page never sees this world; its globals are the keeper's alone.
constexpr char kWorld[] = "tidra-backups";

// The run's record of the store, kept in this world's globals for each
// document: before any script of the page runs, the store as the last run
// left it (before the page replaces an unreadable text or clears the day's
// tasks); and once the page has started, which it does in full before the
// document's content is loaded, the list as the page stored it before the
// user could act on it. Nothing is sent to the shell at start: the reads
// below carry the record along.
std::string at_start_script() {
  return R"js(
(() => {
  const read = () => {
    try { return localStorage.getItem(")js" +
         std::string(contract::store_keys::kTodos) + R"js("); } catch (error) { return null; }
  };
  const run = { document: String(performance.timeOrigin), atStart: read(), untouched: undefined, reported: false };
  document.addEventListener("DOMContentLoaded", () => { run.untouched = read(); }, { once: true });
  globalThis.tidraBackupRun = run;
})();
)js";
}

// The store now: its text, or null, and the document's record until it has
// been handed over whole.
std::string read_script() {
  return R"js(
(() => {
  let present = null;
  try { present = localStorage.getItem(")js" +
         std::string(contract::store_keys::kTodos) + R"js("); } catch (error) {}
  const run = globalThis.tidraBackupRun;
  if (!run || run.reported) return { present };
  run.reported = run.untouched !== undefined;
  return { present, document: run.document, atStart: run.atStart, untouched: run.untouched ?? null };
})()
)js";
}

// The first backup waits this long after the page has loaded, so it stays
// clear of the first drawing and the entrance motion.
constexpr guint kFirstBackupDelayMs = 1500;
// Until the page has stored a readable list (it writes after it has drawn),
// the first backup reads again this often, this many times at most.
constexpr guint kFirstBackupRetryMs = 500;
constexpr int kFirstBackupReads = 20;
// How long closing or quitting waits for the last backup at most.
constexpr gint64 kExitWaitUs = gint64{3} * G_USEC_PER_SEC;

std::optional<std::string> text_of(JSCValue* value) {
  if (!value || !jsc_value_is_string(value)) return std::nullopt;
  GCharPtr text(jsc_value_to_string(value));
  return std::string(text.get());
}

// A property of the read's answer that is a string, or nothing.
std::optional<std::string> text_property(JSCValue* answer, const char* name) {
  if (!jsc_value_is_object(answer)) return std::nullopt;
  GObjectPtr<JSCValue> property = adopt(jsc_value_object_get_property(answer, name));
  return text_of(property.get());
}

// The work handed to a worker thread: everything by value.
struct SaveJob {
  std::string folder;
  std::string memo_folder;
  LocalDate today;
  std::string text;
  BackupWrite write = BackupWrite::Skip;
  RepairMemo memo;
  unsigned ticket = 0;
};

void run_save_job(GTask* task, gpointer, gpointer data, GCancellable*) {
  const auto& job = *static_cast<SaveJob*>(data);
  PosixFileOps ops;
  auto remembered = keep_repair_memo(job.memo_folder, job.memo, ops);
  auto saved = save_backup(job.folder, job.today, job.text, job.write, ops);
  if (saved && !remembered) saved = std::unexpected(std::move(remembered.error()));
  if (saved) {
    g_task_return_pointer(task, nullptr, nullptr);
  } else {
    g_task_return_pointer(task, new std::string(std::move(saved.error())),
                          [](gpointer message) { delete static_cast<std::string*>(message); });
  }
}

class BackupKeeper {
 public:
  BackupKeeper(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view, std::string folder)
      : application_(application), window_(window), web_view_(web_view), folder_(std::move(folder)) {
    GCharPtr parent(g_path_get_dirname(folder_.c_str()));
    memo_folder_ = parent.get();
  }

  ~BackupKeeper() {
    if (first_backup_source_) g_source_remove(first_backup_source_);
  }

  BackupKeeper(const BackupKeeper&) = delete;
  BackupKeeper& operator=(const BackupKeeper&) = delete;

  void install() {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(web_view_);
    WebKitUserScript* script =
        webkit_user_script_new_for_world(at_start_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);

    g_signal_connect(web_view_, "load-changed", G_CALLBACK(&BackupKeeper::on_load_changed), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(&BackupKeeper::on_delete), this);
    g_signal_connect(application_, "shutdown", G_CALLBACK(&BackupKeeper::on_shutdown), this);
  }

 private:
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& self = *static_cast<BackupKeeper*>(data);
    if (event != WEBKIT_LOAD_FINISHED || self.first_backup_planned_) return;
    self.first_backup_planned_ = true;
    self.first_backup_source_ = g_timeout_add(kFirstBackupDelayMs, &BackupKeeper::on_first_backup, data);
  }

  static gboolean on_first_backup(gpointer data) {
    auto& self = *static_cast<BackupKeeper*>(data);
    self.first_backup_source_ = 0;
    if (!self.exit_backup_taken_) self.take_backup(/*first=*/true);
    return G_SOURCE_REMOVE;
  }

  // The page had no readable list stored yet: read again a little later.
  void read_first_backup_again() {
    if (exit_backup_taken_ || ++first_backup_reads_ >= kFirstBackupReads) return;
    first_backup_source_ = g_timeout_add(kFirstBackupRetryMs, &BackupKeeper::on_first_backup, this);
  }

  // Closing the window: the backup first, then the close goes on.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<BackupKeeper*>(data)->take_exit_backup();
    return FALSE;
  }

  // Quit ends the loop with the window still open.
  static void on_shutdown(GApplication*, gpointer data) { static_cast<BackupKeeper*>(data)->take_exit_backup(); }

  // Waits in a nested loop (bounded) so the process does not end before the
  // text is read and written; a page that does not answer in time costs the
  // backup, not the exit.
  void take_exit_backup() {
    if (exit_backup_taken_ || !web_view_) return;
    exit_backup_taken_ = true;
    const unsigned ticket = take_backup();
    GMainContext* context = g_main_context_default();
    const gint64 deadline = g_get_monotonic_time() + kExitWaitUs;
    const guint wake = g_timeout_add(
        50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (finished_ < ticket && g_get_monotonic_time() < deadline) g_main_context_iteration(context, TRUE);
    g_source_remove(wake);
  }

  // Starts one backup: read in the page's process, save in a worker
  // thread. Returns its ticket; `finished_` reaches it when it is done.
  unsigned take_backup(bool first = false) {
    const unsigned ticket = ++started_;
    if (!web_view_) {
      finished_ = std::max(finished_, ticket);
      return ticket;
    }
    webkit_web_view_evaluate_javascript(web_view_, read_script().c_str(), -1, kWorld, nullptr, nullptr,
                                        &BackupKeeper::on_read, new Pending{this, ticket, first});
    return ticket;
  }

  struct Pending {
    BackupKeeper* keeper;
    unsigned ticket;
    bool first;
  };

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    BackupKeeper& self = *pending->keeper;
    GError* raw_error = nullptr;
    GObjectPtr<JSCValue> value =
        adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
    GErrorPtr error(raw_error);
    if (!value) {
      // The page is gone or did not answer: nothing to keep this time.
      self.finished_ = std::max(self.finished_, pending->ticket);
      if (pending->first) self.read_first_backup_again();
      return;
    }
    std::optional<std::string> present = text_property(value.get(), "present");
    BackupRun& run = self.run();
    if (auto document = text_property(value.get(), "document")) {
      run.record_document(*document, text_property(value.get(), "atStart"), text_property(value.get(), "untouched"));
    }
    const BackupWrite write = run.decide(present);
    RepairMemo memo = run.repair_memo();
    if (memo.change == self.memo_kept_.change && memo.list == self.memo_kept_.list) memo = {};
    if (pending->first && worth_reading_again(present)) self.read_first_backup_again();
    if (write == BackupWrite::Skip && memo.change == RepairMemoChange::Keep) {
      self.finished_ = std::max(self.finished_, pending->ticket);
      return;
    }
    if (memo.change != RepairMemoChange::Keep) self.memo_kept_ = memo;
    self.save(std::make_unique<SaveJob>(SaveJob{.folder = self.folder_,
                                                .memo_folder = self.memo_folder_,
                                                .today = local_date_today(),
                                                .text = present.value_or(""),
                                                .write = write,
                                                .memo = std::move(memo),
                                                .ticket = pending->ticket}));
  }

  // The run, made at its first read with what earlier runs remembered.
  BackupRun& run() {
    if (!run_) run_.emplace(read_repair_memo(memo_folder_));
    return *run_;
  }

  // One save at a time, so an older text can never be renamed over a newer
  // one; of the texts read meanwhile only the latest is saved.
  void save(std::unique_ptr<SaveJob> job) {
    if (saving_) {
      // The memo's change of a job that is let go goes with the newer one.
      if (queued_ && job->memo.change == RepairMemoChange::Keep) job->memo = std::move(queued_->memo);
      queued_ = std::move(job);
      return;
    }
    saving_ = true;
    GTask* task = g_task_new(nullptr, nullptr, &BackupKeeper::on_saved, this);
    g_task_set_task_data(task, job.release(), [](gpointer job) { delete static_cast<SaveJob*>(job); });
    g_task_run_in_thread(task, &run_save_job);
    g_object_unref(task);
  }

  static void on_saved(GObject*, GAsyncResult* result, gpointer data) {
    BackupKeeper& self = *static_cast<BackupKeeper*>(data);
    const auto& job = *static_cast<SaveJob*>(g_task_get_task_data(G_TASK(result)));
    std::unique_ptr<std::string> failure(static_cast<std::string*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
    if (failure) self.report(*failure);
    self.finished_ = std::max(self.finished_, job.ticket);
    self.saving_ = false;
    if (self.queued_) self.save(std::move(self.queued_));
  }

  // One line on standard error per kind of failure and run: a folder that
  // cannot be written fails the same way at start and at exit.
  void report(std::string message) {
    std::ranges::replace(message, '\n', ' ');
    if (!reported_.insert(message).second) return;
    const std::string line = "tidra: could not keep the task list's snapshot: " + message + "\n";
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) return;
  }

  GtkApplication* application_;
  WeakRef<GtkWindow> window_;
  WeakRef<WebKitWebView> web_view_;
  std::string folder_;
  std::string memo_folder_;  // the backup folder's parent: the folder holds backups alone
  guint first_backup_source_ = 0;
  bool first_backup_planned_ = false;
  int first_backup_reads_ = 0;
  std::optional<BackupRun> run_;
  RepairMemo memo_kept_;  // the last change of the memo handed to a save
  bool exit_backup_taken_ = false;
  bool saving_ = false;
  std::unique_ptr<SaveJob> queued_;
  unsigned started_ = 0;
  unsigned finished_ = 0;
  std::set<std::string> reported_;
};

}  // namespace

std::string backup_folder(const AppContext& context) {
  GCharPtr folder(g_build_filename(g_get_user_data_dir(), context.settings.identifier.c_str(), "backups", nullptr));
  return folder.get();
}

void install_backup_keeper(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view,
                           const AppContext& context) {
  auto* keeper = new BackupKeeper(application, window, web_view, backup_folder(context));
  keeper->install();
  // The application outlives every callback of the keeper: they all run on
  // its loop, which has stopped before the application is released.
  g_object_set_data_full(G_OBJECT(application), "tidra-backup-keeper", keeper,
                         [](gpointer data) { delete static_cast<BackupKeeper*>(data); });
}

void offer_backups_for_restore(WebKitWebView* web_view, const std::string& folder) {
  const std::string script = restore_offer_script(read_backup_files(folder));
  webkit_web_view_evaluate_javascript(web_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace tidra::gtk
