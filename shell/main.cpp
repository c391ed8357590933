// Process entry: build the AppContext on its own thread, then hand it to the
// platform backend. Exit status 0 on a normal end, 101 on every fatal path.
// The command line is ignored.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/app_context.hpp"
#include "core/assets.hpp"
#include "core/engine_environment.hpp"
#include "entry/application.hpp"
#include "entry/context_thread.hpp"

namespace {

constexpr int kFatalExitStatus = 101;

// Exactly one line, whatever the message holds (an error text from a library
// may carry line breaks of its own).
[[noreturn]] void fail(std::string line) {
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(kFatalExitStatus);
}

tidra::ShellOptions build_options() {
  tidra::ShellOptions options;
#ifdef TIDRA_DEV_PAGE
  options.use_dev_page = true;
#endif
#ifdef TIDRA_WEBDRIVER
  options.allow_automation = true;
#endif
#ifdef TIDRA_BENCH_FIRST_PAINT
  options.report_first_paint = true;
#endif
  return options;
}

int run() {
  // Before the context thread and the first web process.
  tidra::apply_engine_environment();
  auto application = tidra::make_application(build_options());
  auto assets = tidra::embedded_asset_table();

  auto context = tidra::run_on_context_thread(
      [assets = std::move(assets)]() mutable { return tidra::build_app_context(std::move(assets)); });
  if (!context) {
    if (context.error().kind == tidra::ContextThreadError::Kind::Spawn) {
      fail("unable to create thread with 8MiB stack: " + context.error().message);
    }
    fail("the generated application context panicked while it was being created");
  }

  auto outcome = application->run(std::move(*context));
  if (!outcome) {
    if (outcome.error().kind == tidra::RunError::Kind::Setup) {
      fail("Failed to setup app: " + outcome.error().message);
    }
    fail("error while running tidra application: " + outcome.error().message);
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main() {
  try {
    return run();
  } catch (const std::exception& error) {
    fail(error.what());
  } catch (...) {
    fail("unknown fatal error");
  }
}
