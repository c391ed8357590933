#include "gtk/sync/sync_service.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "contract/shell_page.hpp"
#include "core/page_calls.hpp"
#include "core/sync/cycle.hpp"
#include "core/sync/discovery.hpp"
#include "core/sync/remote_patch.hpp"
#include "core/sync/sync_commands.hpp"
#include "core/sync/sync_schedule.hpp"
#include "gtk/gobject_handles.hpp"
#include "gtk/sync/http_transport.hpp"
#include "gtk/sync/secret_store.hpp"
#include "gtk/sync/sync_files.hpp"

namespace tidra::gtk {
namespace {

namespace commands = contract::commands;
namespace page_functions = contract::page_functions;

// The page never sees this world; its globals are sync's alone.
constexpr char kWorld[] = "tidra-sync";
// The handler, in that world, that hears the stored list changed.
constexpr char kStoreChanged[] = "tidraSyncStoreChanged";
constexpr char kServiceKey[] = "tidra-sync-service";
constexpr char kLogDomain[] = "tidra-sync";

constexpr guint kStartDelayMs = 1000;   // clear of the first drawing
constexpr guint kChangeDelayMs = 2000;  // after a change to the stored list
constexpr guint kIntervalSeconds = 60;  // while the window is open
constexpr gint64 kQuitWaitUs = gint64{3} * G_USEC_PER_SEC;
// The status while the user has refused a large deletion.
constexpr char kDeletionsRefused[] = "paused, as it would delete more than half of the list";

std::int64_t now_ms() { return g_get_real_time() / 1000; }

// Watches the stored list from the isolated world: a change to the page's
// document is followed (briefly later) by a look at the store, and a text
// unlike the last one seen tells the shell. Reads for a cycle update the
// last text seen, so a change is reported once. It runs only while an
// account is set: observing every change to the document is not free.
std::string watch_script() {
  const std::string key(contract::store_keys::kTodos);
  return R"js(
(() => {
  if (globalThis.tidraSyncWatch) return;
  const read = () => { try { return localStorage.getItem(")js" +
         key + R"js("); } catch (error) { return null; } };
  const watch = { last: undefined, timer: 0 };
  globalThis.tidraSyncWatch = watch;
  const look = () => {
    watch.timer = 0;
    const now = read();
    if (watch.last === undefined) { watch.last = now; return; }
    if (now === watch.last) return;
    watch.last = now;
    window.webkit.messageHandlers.)js" +
         std::string(kStoreChanged) + R"js(.postMessage("");
  };
  const observer = new MutationObserver(() => { if (!watch.timer) watch.timer = setTimeout(look, 250); });
  const start = () => {
    look();
    observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  };
  watch.stop = () => {
    observer.disconnect();
    clearTimeout(watch.timer);
    delete globalThis.tidraSyncWatch;
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
  else start();
})();
)js";
}

// The list for a cycle and the day of the page's last daily clear. The world
// remembers the text it last handed over, under the id the shell gave that
// read; while the stored text is still that one and the shell still holds
// that read (`known_id`), only a mark comes back, so an idle cycle does not
// copy the whole list out of the page again.
std::string read_script(unsigned known_id, unsigned new_id) {
  return R"js(
(() => {
  const get = (key) => { try { return localStorage.getItem(key); } catch (error) { return null; } };
  const todos = get(")js" +
         std::string(contract::store_keys::kTodos) + R"js(");
  const cleared = Date.parse(get(")js" +
         std::string(contract::store_keys::kLastCleared) + R"js(") ?? "");
  const lastClear = Number.isFinite(cleared) ? cleared : 0;
  if (globalThis.tidraSyncWatch) globalThis.tidraSyncWatch.last = todos;
  const handed = globalThis.tidraSyncHanded;
  if (todos !== null && handed && handed.id === )js" +
         std::to_string(known_id) + R"js( && handed.text === todos) return { same: true, lastClear };
  globalThis.tidraSyncHanded = { id: )js" +
         std::to_string(new_id) + R"js(, text: todos };
  return { todos, lastClear };
})()
)js";
}

// After the page took a change: what it stored now is not the user's change.
std::string settle_script() {
  return R"js(
(() => {
  if (!globalThis.tidraSyncWatch) return;
  try { globalThis.tidraSyncWatch.last = localStorage.getItem(")js" +
         std::string(contract::store_keys::kTodos) + R"js("); } catch (error) {}
})()
)js";
}

// Runs one conversation (a cycle or a discovery) to its end, a request at a time.
template <typename Conversation>
void converse(HttpTransport& transport, std::shared_ptr<Conversation> conversation, const BasicAuth& auth,
              std::function<void()> finished) {
  const auto request = conversation->next_request();
  if (!request) return finished();
  transport.send(*request, auth,
                 [&transport, conversation, auth, finished = std::move(finished)](sync::HttpResponse response) mutable {
                   conversation->take_response(response);
                   converse(transport, conversation, auth, std::move(finished));
                 });
}

std::string cycle_end_name(sync::CycleEnd end) {
  switch (end) {
    case sync::CycleEnd::Synced:
      return "synced";
    case sync::CycleEnd::AskDeletions:
      return "waiting for the user to allow deletions";
    case sync::CycleEnd::Offline:
      return "offline";
    case sync::CycleEnd::SignInFailed:
      return "sign-in failed";
    case sync::CycleEnd::Failed:
      return "failed";
  }
  return {};
}

}  // namespace

class SyncService {
 public:
  SyncService(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view, const AppContext& context)
      : application_(application),
        window_(window),
        web_view_(web_view),
        files_(context.settings.identifier),
        cancellable_(adopt(g_cancellable_new())) {
    settings_ = files_.read_settings();
    if (settings_) state_ = files_.read_state(settings_->collection);
    status_.account = settings_.has_value();
  }

  ~SyncService() {
    g_cancellable_cancel(cancellable_.get());
    for (guint* source : {&start_source_, &change_source_, &interval_source_, &retry_source_})
      if (*source) g_source_remove(*source);
    if (manager_) {
      store_signal_.disconnect();
      webkit_user_content_manager_unregister_script_message_handler_in_world(manager_.get(), kStoreChanged, kWorld);
    }
  }

  SyncService(const SyncService&) = delete;
  SyncService& operator=(const SyncService&) = delete;

  void install() {
    manager_ = retain(webkit_web_view_get_user_content_manager(web_view_));
    if (settings_) watch_store(false);
    webkit_user_content_manager_register_script_message_handler_in_world(manager_.get(), kStoreChanged, kWorld);
    const std::string signal = std::string("script-message-received::") + kStoreChanged;
    store_signal_ = SignalConnection(
        manager_.get(),
        g_signal_connect(manager_.get(), signal.c_str(), G_CALLBACK(&SyncService::on_store_changed), this));

    g_signal_connect(web_view_, "load-changed", G_CALLBACK(&SyncService::on_load_changed), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(&SyncService::on_focus_in), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(&SyncService::on_delete), this);
    g_signal_connect(application_, "shutdown", G_CALLBACK(&SyncService::on_shutdown), this);
  }

  void ask(sync::Trigger trigger) {
    if (!settings_ || quit_done_) return;
    if (trigger == sync::Trigger::SyncNow) refused_deletions_ = false;
    // Shown with G_MESSAGES_DEBUG=tidra-sync: what asked for each cycle.
    g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "%s asks for a cycle", sync::trigger_name(trigger));
    if (schedule_.ask(trigger, now_ms())) start_cycle();
  }

  // One of the plugin:sync commands; false for any other.
  bool answer(const CommandRequest& request, const std::function<void(const std::string&)>& reply) {
    const std::string& command = request.command;
    const std::string& arguments = request.arguments_json;
    if (command == commands::kSyncAccount) {
      reply(success_reply(sync::account_json(settings_)));
    } else if (command == commands::kSyncDiscover || command == commands::kSyncCreateList) {
      discover(arguments, command == commands::kSyncCreateList, reply);
    } else if (command == commands::kSyncConnect) {
      connect(arguments, reply);
    } else if (command == commands::kSyncDisconnect) {
      disconnect(reply);
    } else if (command == commands::kSyncNow) {
      if (settings_) ask(sync::Trigger::SyncNow);
      reply(settings_ ? success_reply("true") : error_reply("Sync is not set up."));
    } else if (command == commands::kSyncConfirmDeletions) {
      confirm_deletions(arguments, reply);
    } else {
      return false;
    }
    return true;
  }

 private:
  using Reply = std::function<void(const std::string&)>;
  using UserScriptPtr = std::unique_ptr<WebKitUserScript, Releaser<webkit_user_script_unref>>;

  // --- the store's watch, while an account is set ---

  // Every document from now on is watched from its start; `now` also
  // watches the one already shown.
  void watch_store(bool now) {
    if (watch_ || !manager_) return;
    watch_ = UserScriptPtr(
        webkit_user_script_new_for_world(watch_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager_.get(), watch_.get());
    if (now && web_view_)
      webkit_web_view_evaluate_javascript(web_view_, watch_script().c_str(), -1, kWorld, nullptr, nullptr, nullptr,
                                          nullptr);
  }

  void stop_watching_store() {
    if (!watch_ || !manager_) return;
    webkit_user_content_manager_remove_script(manager_.get(), watch_.get());
    watch_.reset();
    if (web_view_)
      webkit_web_view_evaluate_javascript(web_view_, "globalThis.tidraSyncWatch?.stop()", -1, kWorld, nullptr, nullptr,
                                          nullptr, nullptr);
  }

  // --- commands ---

  void discover(const std::string& arguments, bool create_list, const Reply& reply) {
    auto credentials = sync::read_credentials(arguments);
    if (!credentials) return reply(error_reply(credentials.error()));
    // Nothing is looked for without a keyring to keep the password in.
    const std::string url = credentials->url;
    const std::string username = credentials->username;
    secrets_.lookup(url, username, [this, credentials = std::move(*credentials), create_list, reply](auto found) {
      if (!found) return reply(error_reply(found.error()));
      auto discovery = std::make_shared<sync::Discovery>(
          sync::DiscoveryInput{credentials.checked_url, create_list, "tidra-" + std::to_string(now_ms())});
      converse(dialog_transport_, discovery, BasicAuth{credentials.username, credentials.password},
               [discovery, create_list, reply] {
                 const sync::DiscoveryResult& result = discovery->result();
                 if (result.end != sync::DiscoveryEnd::Found) return reply(error_reply(result.message));
                 reply(success_reply(create_list ? sync::collection_json(result.collections.front())
                                                 : sync::collections_json(result.collections)));
               });
    });
  }

  void connect(const std::string& arguments, const Reply& reply) {
    auto parsed = sync::read_connect(arguments);
    if (!parsed) return reply(error_reply(parsed.error()));
    sync::SyncSettings settings{parsed->credentials.url, parsed->credentials.username, parsed->collection};
    const std::string password = parsed->credentials.password;
    secrets_.store(settings.url, settings.username, password, [this, settings, password, reply](auto stored) {
      if (!stored) return reply(error_reply(stored.error()));
      if (auto error = files_.write_settings(settings)) return reply(error_reply(*error));
      const bool same_account = settings_ && *settings_ == settings;
      abandon_cycle();
      if (settings_ && (settings_->url != settings.url || settings_->username != settings.username))
        secrets_.clear(settings_->url, settings_->username, [](auto) {});
      if (settings_ && settings_->collection != settings.collection) files_.remove_state(settings_->collection);
      settings_ = settings;
      password_ = password;
      if (!same_account) state_ = files_.read_state(settings.collection);
      schedule_.account_changed();
      refused_deletions_ = false;
      watch_store(true);
      status_ = {.account = true, .state = sync::StatusKind::Syncing, .last_sync_ms = std::nullopt, .message = {}};
      send_status();
      reply(success_reply("true"));
      ask(sync::Trigger::SyncNow);
    });
  }

  void disconnect(const Reply& reply) {
    abandon_cycle();
    if (settings_) {
      secrets_.clear(settings_->url, settings_->username, [](auto cleared) {
        // Fixed text only: neither the password nor anything the keyring
        // answered reaches the log from here (the secret store logs the
        // keyring's error, which names no secret).
        if (!cleared) std::fprintf(stderr, "sync: the password could not be removed from the keyring\n");
      });
      files_.remove_state(settings_->collection);
    }
    files_.remove_settings();
    stop_watching_store();
    settings_.reset();
    password_.reset();
    state_ = {};
    schedule_.account_changed();
    status_ = {};
    send_status();
    reply(success_reply("true"));
  }

  void confirm_deletions(const std::string& arguments, const Reply& reply) {
    const auto allow = sync::read_confirm_deletions(arguments);
    if (!allow) return reply(error_reply(allow.error()));
    reply(success_reply("true"));
    if (!awaiting_confirmation_) return;
    awaiting_confirmation_ = false;
    if (*allow) {
      confirmed_ = true;
      ask(sync::Trigger::Confirmed);
    } else {
      // Asked again only when the user syncs by hand.
      refused_deletions_ = true;
      status_.state = sync::StatusKind::Failed;
      status_.message = kDeletionsRefused;
      send_status();
    }
  }

  // --- the cycle ---

  // A cycle on its way is forgotten (its answers never arrive); the next
  // one starts afresh from the kept state.
  void abandon_cycle() {
    cycle_transport_.cancel_all();
    ++generation_;
    if (schedule_.running()) schedule_.cycle_ended(sync::CycleEnd::Synced, false, now_ms());
  }

  void start_cycle() {
    const unsigned generation = ++generation_;
    status_.state = sync::StatusKind::Syncing;
    send_status();
    if (!settings_) return end_without_cycle(sync::CycleEnd::Failed, {});
    if (password_) return read_list(generation);
    secrets_.lookup(settings_->url, settings_->username, [this, generation](auto found) {
      if (generation != generation_) return;
      if (!found) return end_without_cycle(sync::CycleEnd::Failed, found.error());
      if (!*found) return end_without_cycle(sync::CycleEnd::SignInFailed, "The password is not in the keyring.");
      password_ = std::move(**found);
      read_list(generation);
    });
  }

  void read_list(unsigned generation) {
    if (!web_view_) return end_without_cycle(sync::CycleEnd::Failed, {});
    const unsigned known_id = last_read_ ? last_read_->id : 0;
    const unsigned new_id = ++read_ids_;
    webkit_web_view_evaluate_javascript(web_view_, read_script(known_id, new_id).c_str(), -1, kWorld, nullptr,
                                        cancellable_.get(), &SyncService::on_list_read,
                                        new Pending{this, generation, known_id, new_id});
  }

  struct Pending {
    SyncService* service;
    unsigned generation;
    unsigned known_id;  // the read the shell held when asking (0: none)
    unsigned new_id;    // the id this read's text is remembered under
  };

  static void on_list_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* raw_error = nullptr;
    GObjectPtr<JSCValue> value =
        adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
    GErrorPtr error(raw_error);
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    SyncService& self = *pending->service;
    if (pending->generation != self.generation_) return;
    std::optional<std::string> todos;
    bool same = false;
    std::int64_t last_clear = 0;
    if (value && jsc_value_is_object(value.get())) {
      GObjectPtr<JSCValue> text = adopt(jsc_value_object_get_property(value.get(), "todos"));
      if (text && jsc_value_is_string(text.get())) {
        GCharPtr chars(jsc_value_to_string(text.get()));
        todos = chars.get();
      }
      GObjectPtr<JSCValue> unchanged = adopt(jsc_value_object_get_property(value.get(), "same"));
      same = unchanged && jsc_value_is_boolean(unchanged.get()) && jsc_value_to_boolean(unchanged.get());
      GObjectPtr<JSCValue> cleared = adopt(jsc_value_object_get_property(value.get(), "lastClear"));
      if (cleared && jsc_value_is_number(cleared.get()))
        last_clear = static_cast<std::int64_t>(jsc_value_to_double(cleared.get()));
    }
    if (same && self.last_read_ && self.last_read_->id == pending->known_id)
      return self.run_cycle(pending->generation, self.last_read_->text, last_clear);
    self.last_read_.reset();
    // No list stored yet, or one the page itself will repair: nothing to
    // compare with the server this time (an empty list would read as every
    // item deleted).
    if (!todos) return self.end_without_cycle(sync::CycleEnd::Offline, {});
    self.last_read_ = ListRead{pending->new_id, *todos};
    self.run_cycle(pending->generation, std::move(*todos), last_clear);
  }

  void run_cycle(unsigned generation, std::string stored_list, std::int64_t last_clear) {
    if (!settings_ || !password_) return end_without_cycle(sync::CycleEnd::Failed, {});
    auto cycle = std::make_shared<sync::Cycle>(sync::CycleInput{
        .state = state_,
        .stored_list = std::move(stored_list),
        .collection_url = settings_->collection,
        // The listing tells whether the collection keeps a sync token.
        .sync_collection_offered = true,
        .deletions_confirmed = std::exchange(confirmed_, false),
        .last_clear_ms = last_clear,
        .now_ms = now_ms(),
    });
    converse(cycle_transport_, cycle, BasicAuth{settings_->username, *password_}, [this, cycle, generation] {
      if (generation == generation_) cycle_done(generation, cycle->result());
    });
  }

  void cycle_done(unsigned generation, const sync::CycleResult& result) {
    for (const std::string& href : result.newly_unparsable)
      std::fprintf(stderr, "sync: skipped an object the server holds that cannot be read: %s\n", href.c_str());
    for (const std::string& error : result.errors) std::fprintf(stderr, "sync: %s\n", error.c_str());
    switch (result.end) {
      case sync::CycleEnd::Synced:
        if (result.patch.empty()) return keep_synced(result);
        return apply_patch(generation, result);
      case sync::CycleEnd::AskDeletions:
        if (refused_deletions_) return finish_cycle(result.end, false, std::string(kDeletionsRefused));
        awaiting_confirmation_ = true;
        page_call(page_functions::kSyncAskDeletions, sync::deletions_json(result.ask_server, result.ask_local));
        return finish_cycle(result.end, false, {});
      case sync::CycleEnd::Offline:
      case sync::CycleEnd::Failed:
        if (result.list_unreadable) return finish_cycle(result.end, false, "The stored list could not be read.");
        // What the cycle saw of the list (when each field changed) is kept;
        // the agreed version is as before.
        state_ = result.state;
        files_.write_state(state_);
        return finish_cycle(result.end, false,
                            result.end == sync::CycleEnd::Failed ? "The server's answer could not be read." : "");
      case sync::CycleEnd::SignInFailed:
        return finish_cycle(result.end, false, std::string(sync::kSignInFailed));
    }
  }

  void keep_synced(const sync::CycleResult& result) {
    // An idle cycle agrees on what was already agreed: nothing to copy or write.
    if (result.state != state_) {
      state_ = result.state;
      files_.write_state(state_);
    }
    status_.last_sync_ms = now_ms();
    finish_cycle(sync::CycleEnd::Synced, result.run_again,
                 result.errors.empty() ? std::string() : "The server refused some changes.");
  }

  // The agreed version is kept only once the page holds what arrived, so a
  // change the page never took is merged again instead of read as deleted.
  void apply_patch(unsigned generation, const sync::CycleResult& result) {
    if (!web_view_) return finish_cycle(sync::CycleEnd::Failed, false, {});
    const std::string script = page_call_script(page_functions::kSyncApply, sync::remote_patch_json(result.patch));
    struct Applying {
      SyncService* service;
      unsigned generation;
      sync::CycleResult result;
    };
    webkit_web_view_evaluate_javascript(
        web_view_, script.c_str(), -1, nullptr, nullptr, cancellable_.get(),
        [](GObject* source, GAsyncResult* async_result, gpointer data) {
          std::unique_ptr<Applying> applying(static_cast<Applying*>(data));
          GError* raw_error = nullptr;
          GObjectPtr<JSCValue> value =
              adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), async_result, &raw_error));
          GErrorPtr error(raw_error);
          if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
          SyncService& self = *applying->service;
          if (applying->generation != self.generation_) return;
          if (value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get())) {
            self.settle_watch();
            return self.keep_synced(applying->result);
          }
          std::fprintf(stderr, "sync: the page did not take the server's changes\n");
          self.finish_cycle(sync::CycleEnd::Failed, false, "The list could not take the server's changes.");
        },
        new Applying{this, generation, result});
  }

  void end_without_cycle(sync::CycleEnd end, const std::string& message) { finish_cycle(end, false, message); }

  void finish_cycle(sync::CycleEnd end, bool wants_more, const std::string& message) {
    if (end != sync::CycleEnd::Synced || !message.empty())
      std::fprintf(stderr, "sync: cycle ended: %s%s%s\n", cycle_end_name(end).c_str(), message.empty() ? "" : ": ",
                   message.c_str());
    switch (end) {
      case sync::CycleEnd::Synced:
      case sync::CycleEnd::AskDeletions:
        status_.state = message.empty() ? sync::StatusKind::Synced : sync::StatusKind::Failed;
        break;
      case sync::CycleEnd::Offline:
        status_.state = sync::StatusKind::Offline;
        break;
      case sync::CycleEnd::SignInFailed:
      case sync::CycleEnd::Failed:
        status_.state = sync::StatusKind::Failed;
        break;
    }
    status_.message = message;
    if (end == sync::CycleEnd::SignInFailed) password_.reset();  // read again once the account changes
    send_status();
    const auto after = schedule_.cycle_ended(end, wants_more, now_ms());
    if (retry_source_) g_source_remove(retry_source_);
    retry_source_ = 0;
    if (after.retry_in_ms)
      retry_source_ = g_timeout_add(static_cast<guint>(*after.retry_in_ms), &SyncService::on_retry, this);
    if (after.run_again) start_cycle();
  }

  // --- the page ---

  void send_status() { page_call(page_functions::kSyncStatus, sync::status_json(status_)); }

  void page_call(std::string_view function, const std::string& json) {
    if (!web_view_) return;
    const std::string script = page_call_script(function, json);
    webkit_web_view_evaluate_javascript(web_view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void settle_watch() {
    if (!web_view_) return;
    webkit_web_view_evaluate_javascript(web_view_, settle_script().c_str(), -1, kWorld, nullptr, nullptr, nullptr,
                                        nullptr);
  }

  // --- when cycles run ---

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& self = *static_cast<SyncService*>(data);
    if (event != WEBKIT_LOAD_FINISHED) return;
    self.send_status();
    if (self.started_) return;
    self.started_ = true;
    self.start_source_ = g_timeout_add(kStartDelayMs, &SyncService::on_start, data);
    self.interval_source_ = g_timeout_add_seconds(kIntervalSeconds, &SyncService::on_interval, data);
  }

  static gboolean on_start(gpointer data) {
    auto& self = *static_cast<SyncService*>(data);
    self.start_source_ = 0;
    self.send_status();
    self.ask(sync::Trigger::Start);
    return G_SOURCE_REMOVE;
  }

  static gboolean on_interval(gpointer data) {
    static_cast<SyncService*>(data)->ask(sync::Trigger::Timer);
    return G_SOURCE_CONTINUE;
  }

  static gboolean on_retry(gpointer data) {
    auto& self = *static_cast<SyncService*>(data);
    self.retry_source_ = 0;
    self.ask(sync::Trigger::Retry);
    return G_SOURCE_REMOVE;
  }

  static void on_store_changed(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    auto& self = *static_cast<SyncService*>(data);
    if (self.change_source_ || !self.settings_) return;
    self.change_source_ = g_timeout_add(kChangeDelayMs, &SyncService::on_change_settled, data);
  }

  static gboolean on_change_settled(gpointer data) {
    auto& self = *static_cast<SyncService*>(data);
    self.change_source_ = 0;
    self.ask(sync::Trigger::Change);
    return G_SOURCE_REMOVE;
  }

  static gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto& self = *static_cast<SyncService*>(data);
    if (self.started_) self.ask(sync::Trigger::Focus);
    return FALSE;
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<SyncService*>(data)->sync_at_quit();
    return FALSE;
  }

  static void on_shutdown(GApplication*, gpointer data) { static_cast<SyncService*>(data)->sync_at_quit(); }

  // The last cycle, waited for in a nested loop (bounded) so the process
  // does not end before it; a server that does not answer in time costs this
  // cycle, not the exit. Its state is written before the wait ends.
  void sync_at_quit() {
    if (quit_done_) return;
    const gint64 deadline = g_get_monotonic_time() + kQuitWaitUs;
    if (settings_ && started_) {
      ask(sync::Trigger::Quit);
      GMainContext* context = g_main_context_default();
      const guint wake = g_timeout_add(
          50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
      while (schedule_.running() && g_get_monotonic_time() < deadline) g_main_context_iteration(context, TRUE);
      g_source_remove(wake);
    }
    quit_done_ = true;
    files_.flush(deadline);
  }

  GtkApplication* application_;
  WeakRef<GtkWindow> window_;
  WeakRef<WebKitWebView> web_view_;
  SyncFiles files_;
  HttpTransport cycle_transport_;
  HttpTransport dialog_transport_;  // the dialog's discoveries, apart from cycles abandoned meanwhile
  SecretStore secrets_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<WebKitUserContentManager> manager_;
  UserScriptPtr watch_;  // the store's watch, added to the manager while an account is set
  SignalConnection store_signal_;

  std::optional<sync::SyncSettings> settings_;
  std::optional<std::string> password_;  // in memory only, read from the keyring
  sync::SyncState state_;
  // The stored list as the last full read handed it over, under that read's
  // id: what a "same" answer stands for.
  struct ListRead {
    unsigned id = 0;
    std::string text;
  };
  std::optional<ListRead> last_read_;
  unsigned read_ids_ = 0;
  sync::SyncSchedule schedule_;
  sync::SyncStatus status_;
  unsigned generation_ = 0;  // the cycle whose answers count
  bool started_ = false;
  bool confirmed_ = false;              // the next cycle may delete more than half
  bool awaiting_confirmation_ = false;  // askDeletions was called
  bool refused_deletions_ = false;      // ... and refused: not asked again unless by hand
  bool quit_done_ = false;
  guint start_source_ = 0;
  guint change_source_ = 0;
  guint interval_source_ = 0;
  guint retry_source_ = 0;
};

SyncService* install_sync_service(GtkApplication* application, GtkWindow* window, WebKitWebView* web_view,
                                  const AppContext& context) {
  auto* service = new SyncService(application, window, web_view, context);
  service->install();
  g_object_set_data_full(G_OBJECT(application), kServiceKey, service,
                         [](gpointer data) { delete static_cast<SyncService*>(data); });
  return service;
}

SyncService* sync_service_of(GtkApplication* application) {
  return static_cast<SyncService*>(g_object_get_data(G_OBJECT(application), kServiceKey));
}

void open_sync_dialog(WebKitWebView* web_view) {
  const std::string script = page_call_script(page_functions::kSyncOpen, "");
  webkit_web_view_evaluate_javascript(web_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void sync_now(SyncService* service) {
  if (service) service->ask(sync::Trigger::SyncNow);
}

CommandResponder sync_command_responder(SyncService* service) {
  return [service](const CommandRequest& request, const std::function<void(const std::string&)>& reply) {
    return service && service->answer(request, reply);
  };
}

}  // namespace tidra::gtk
