// The seam between the process entry and a platform backend. main only knows
// this interface; the GTK backend (shell/gtk) implements it, and another
// platform's backend would sit beside it without touching main or the core.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "core/app_context.hpp"

namespace tidra {

// Build-time switches the backend honours (main fills them from compile
// definitions; nothing is read from the command line or the environment).
struct ShellOptions {
  // Load the page from the settings' development page address instead of
  // the embedded assets (development builds only).
  bool use_dev_page = false;
  // Let WebKit automation (WebDriver) drive the app (test builds only).
  bool allow_automation = false;
  // Write "first-paint" to standard output once the page has painted after
  // loading (benchmark builds only).
  bool report_first_paint = false;
};

// Why a run ended without a normal exit.
struct RunError {
  enum class Kind {
    Run,    // the application failed before its event loop started
    Setup,  // a window of the window list could not be created
  };
  Kind kind = Kind::Run;
  std::string message;
};

class Application {
 public:
  virtual ~Application() = default;
  // Takes over the context for the rest of the process and runs the event
  // loop until the last window is gone or the user quits. Returns normally on
  // a normal end.
  virtual std::expected<void, RunError> run(AppContext context) = 0;
};

// The application builder in its default state, for this platform.
std::unique_ptr<Application> make_application(ShellOptions options);

}  // namespace tidra
