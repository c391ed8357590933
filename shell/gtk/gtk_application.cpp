// The GTK 3 + WebKitGTK backend of the application seam: GtkApplication on the
// main thread, the window `main` with its web view once the loop is ready.
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/child_processes.hpp"
#include "core/ending_lock.hpp"
#include "core/invoke_key.hpp"
#include "core/navigation.hpp"
#include "core/startup_scripts.hpp"
#include "core/window_icon.hpp"
#include "entry/application.hpp"
#include "gtk/app_menu.hpp"
#include "gtk/automation.hpp"
#include "gtk/backup_keeper.hpp"
#include "gtk/command_channel.hpp"
#include "gtk/file_drops.hpp"
#include "gtk/first_paint_probe.hpp"
#include "gtk/gobject_handles.hpp"
#include "gtk/main_window.hpp"
#include "gtk/navigation_lock.hpp"
#include "gtk/page_view.hpp"
#include "gtk/sync/sync_service.hpp"
#include "gtk/web_context.hpp"
#include "gtk/window_commands.hpp"

namespace tidra {
namespace gtk {
namespace {

class GtkShell final : public Application {
 public:
  explicit GtkShell(ShellOptions options) : options_(options) {}

  std::expected<void, RunError> run(AppContext context) override {
    context_.emplace(std::move(context));
    const std::string identifier = this->context().settings.identifier;

    // Before GTK initialises: WM_CLASS (name and class, the class is set at
    // startup) is the identifier, so the desktop entry and the window match.
    g_set_prgname(identifier.c_str());
    if (const auto& name = this->context().settings.product_name) g_set_application_name(name->c_str());

    // GTK would end the process itself (status 1) on a display it cannot
    // open; asked first, that is a start-up failure like any other.
    if (!gtk_init_check(nullptr, nullptr)) {
      const char* display = g_getenv("WAYLAND_DISPLAY");
      if (!display || !*display) display = g_getenv("DISPLAY");
      return std::unexpected(RunError{RunError::Kind::Run, std::string("cannot open the display ") +
                                                               (display && *display ? display : "(none set)")});
    }

    application_ = adopt(gtk_application_new(identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    SignalConnection startup(application_.get(),
                             g_signal_connect(application_.get(), "startup", G_CALLBACK(on_startup), this));
    SignalConnection activate(application_.get(),
                              g_signal_connect(application_.get(), "activate", G_CALLBACK(on_activate), this));
    SignalConnection shutdown(application_.get(),
                              g_signal_connect(application_.get(), "shutdown", G_CALLBACK(on_shutdown), this));

    // Registering here, not inside the run call, turns a failure into our one
    // line instead of GLib's own report.
    ErrorSlot error;
    if (!g_application_register(G_APPLICATION(application_.get()), nullptr, error.out())) {
      return std::unexpected(RunError{RunError::Kind::Run, "cannot register the application: " + error.message()});
    }
    // The app's name was free; a run that has just given it up may still be
    // committing the list, which this run's page is about to read.
    const bool primary = !g_application_get_is_remote(G_APPLICATION(application_.get()));
    if (primary) wait_for_ending_runs(ending_lock_path(), kEndingRunBound);

    // The command line is not the app's input: GTK and GApplication see none.
    const int status = g_application_run(G_APPLICATION(application_.get()), 0, nullptr);
    startup.disconnect();
    activate.disconnect();
    shutdown.disconnect();
    if (primary) end_run();
    if (setup_error_) return std::unexpected(RunError{RunError::Kind::Setup, *setup_error_});
    if (status != 0) {
      return std::unexpected(
          RunError{RunError::Kind::Run, "the event loop ended with status " + std::to_string(status)});
    }
    return {};
  }

 private:
  // GTK's initialisation (in the application's own startup, which runs
  // before this handler) derives the class from the program name with its
  // first letter upper-cased; the window class must be the identifier exactly.
  static void on_startup(GApplication*, gpointer self) {
    gdk_set_program_class(static_cast<GtkShell*>(self)->context().settings.identifier.c_str());
  }

  // Re-activation (the app started again while it runs) creates no second
  // window: it brings the running one to the user, raised and focused.
  static void on_activate(GApplication*, gpointer self) {
    auto& shell = *static_cast<GtkShell*>(self);
    if (shell.window_created_) {
      if (GtkWindow* window = gtk_application_get_active_window(shell.application_.get())) present_window(window);
      return;
    }
    shell.window_created_ = true;
    // Nothing may unwind through GLib's C frames: failures become the setup error.
    try {
      shell.setup_error_ = shell.create_windows();
    } catch (const std::exception& error) {
      shell.setup_error_ = error.what();
    } catch (...) {
      shell.setup_error_ = "unknown error while creating the windows";
    }
    if (shell.setup_error_) g_application_quit(G_APPLICATION(shell.application_.get()));
  }

  // Quitting, before anything else of the end: GApplication gives the app's
  // name up as its loop ends, and a start from then on must find this run
  // ending, not a free store.
  static void on_shutdown(GApplication*, gpointer self) {
    auto& shell = *static_cast<GtkShell*>(self);
    shell.ending_ = EndingLock::hold(shell.ending_lock_path());
  }

  // A page closed with its window leaves its process running for a while,
  // and the app's end would wait for it: it is ended with the window.
  static gboolean on_window_closing(GtkWidget*, GdkEvent*, gpointer page_view) {
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(page_view));
    return FALSE;
  }

  // The loop has ended, the name is given up and the last backup has been
  // taken. The process ends only once WebKit's processes have ended: the
  // network process commits the page's storage on its way out, and the next
  // start must read what the user left, not what was there before.
  void end_run() {
    // Each window holds its web view; the views and the context hold WebKit's
    // processes. A page let go without its process ended would keep that
    // process running for seconds after everything else.
    for (const auto& page_view : page_views_) webkit_web_view_terminate_web_process(page_view.get());
    GList* windows = g_list_copy(gtk_application_get_windows(application_.get()));
    for (GList* window = windows; window; window = window->next) gtk_widget_destroy(GTK_WIDGET(window->data));
    g_list_free(windows);
    page_views_.clear();
    web_context_.reset();
    // WebKit ends its processes from the main loop's sources: the loop keeps
    // turning while the wait looks, woken at least once per poll interval.
    GMainContext* loop = g_main_context_default();
    const guint wake = g_timeout_add(
        static_cast<guint>(kChildPollInterval.count()), [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; },
        nullptr);
    wait_for_children(static_cast<int>(::getpid()), kChildExitBound, [loop] { g_main_context_iteration(loop, TRUE); });
    g_source_remove(wake);
    ending_.reset();
  }

  std::string ending_lock_path() const {
    GCharPtr path(
        g_build_filename(g_get_user_data_dir(), context().settings.identifier.c_str(), "ending.lock", nullptr));
    return path.get();
  }

  // Every window of the window list marked for creation, in order; the first
  // failure stops the rest.
  std::optional<std::string> create_windows() {
    for (const WindowSettings& window : context().settings.app.windows) {
      if (!window.create) continue;
      if (auto error = create_window(window)) return error;
    }
    return std::nullopt;
  }

  std::optional<std::string> create_window(const WindowSettings& settings) {
    if (!web_context_) web_context_ = create_web_context(context(), options_.allow_automation);

    const std::string invoke_key = generate_invoke_key();
    const std::string origin = app_origin(context().settings, options_.use_dev_page);
    std::vector<std::string> scripts;
    for (auto& script : startup_scripts(StartupScriptInputs{.invoke_key = invoke_key,
                        .window_label = settings.label,
                        .webview_label = settings.label,
                        .zoom_hotkeys = settings.zoom_hotkeys_enabled})) {
      scripts.push_back(std::move(script.source));
    }
    auto page_view = create_page_view(PageViewSetup{.web_context = web_context_.get(),
                                                    .startup_scripts = std::move(scripts),
                                                    .script_allow_list = app_document_patterns(origin),
                                                    .controlled_by_automation = options_.allow_automation});
    if (!page_view) return "unable to create the web view of window " + settings.label;
    lock_navigation(page_view.get(), origin);
    accept_file_drops(page_view.get(), origin);

    GtkWindow* window = create_main_window(MainWindowParts{.application = application_.get(),
                                                           .settings = &settings,
                                                           .page_view = page_view.get(),
                                                           .icon_rgba = context().default_window_icon,
                                                           .icon_size = kWindowIconSize});
    if (!window) return "unable to create window " + settings.label;

    // Before the command channel, which hands it the sync commands.
    if (!sync_service_) sync_service_ = install_sync_service(application_.get(), window, page_view.get(), context());
    install_command_channel(webkit_web_view_get_user_content_manager(page_view.get()), page_view.get(), window,
                            context(), invoke_key, origin, sync_command_responder(sync_service_));
    if (!menu_installed_) {
      install_app_menu(application_.get(), window, page_view.get(), context());
      menu_installed_ = true;
    }
    install_backup_keeper(application_.get(), window, page_view.get(), context());
    // After the keeper's handler, so the last backup is in first.
    g_signal_connect(window, "delete-event", G_CALLBACK(on_window_closing), page_view.get());
    if (options_.allow_automation) serve_automation_sessions(web_context_.get(), page_view.get());
    if (options_.report_first_paint) {
      install_first_paint_probe(webkit_web_view_get_user_content_manager(page_view.get()));
    }

    const std::string address = page_address(context().settings, settings, options_.use_dev_page);
    webkit_web_view_load_uri(page_view.get(), address.c_str());
    page_views_.push_back(std::move(page_view));
    return std::nullopt;
  }

  // Set as run() begins, before any GTK handler can run.
  const AppContext& context() const {
    if (!context_) std::abort();
    return *context_;
  }

  ShellOptions options_;
  // Declared first, destroyed last: the scheme handler and the command
  // channel read the context until the web context and views are gone.
  std::optional<AppContext> context_;
  GObjectPtr<GtkApplication> application_;
  GObjectPtr<WebKitWebContext> web_context_;
  std::vector<GObjectPtr<WebKitWebView>> page_views_;
  std::optional<std::string> setup_error_;
  std::optional<EndingLock> ending_;  // held from the quit until WebKit's processes have ended
  bool window_created_ = false;
  bool menu_installed_ = false;
  SyncService* sync_service_ = nullptr;  // owned by the application
};

}  // namespace
}  // namespace gtk

std::unique_ptr<Application> make_application(ShellOptions options) { return std::make_unique<gtk::GtkShell>(options); }

}  // namespace tidra
