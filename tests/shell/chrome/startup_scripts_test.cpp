/*
 * Checks the list of scripts built for a webview at startup: their order, which of them holds the
 * invoke key, and how labels are written into the source. The tests work on the generated text
 * alone and run no script. Some pick a script by its position, so they depend on the order that
 * the first test fixes.
 */
#include "core/startup_scripts.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace tidra {
namespace {

constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";

std::vector<StartupScript> scripts_for(std::string_view window, std::string_view webview) {
  return startup_scripts({.invoke_key = kKey, .window_label = window, .webview_label = webview});
}

TEST(StartupScripts, ComeInInjectionOrder) {
  std::vector<std::string_view> names;
  for (const auto& script : scripts_for("main", "main")) names.push_back(script.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"marker", "command-channel", "window-metadata", "core", "window-drag",
                                                  "drops"}));
}

TEST(StartupScripts, ZoomHotkeysAddNoScriptOfTheirOwn) {
  const auto with =
      startup_scripts({.invoke_key = kKey, .window_label = "main", .webview_label = "main", .zoom_hotkeys = true});
  // Only the count is compared, against a list built with zoom_hotkeys left at its default.
  EXPECT_EQ(with.size(), scripts_for("main", "main").size());
}

TEST(StartupScripts, OnlyTheCommandChannelCarriesTheInvokeKey) {
  for (const auto& script : scripts_for("main", "main")) {
    const bool carries = script.source.find(kKey) != std::string::npos;
    EXPECT_EQ(carries, script.name == "command-channel") << script.name;
  }
}

TEST(StartupScripts, EveryPlaceholderIsFilled) {
  // Matches capitals and underscores between two at signs, so "@SOME_NAME@" left in a source fails
  // while "@param" does not.
  const std::regex placeholder("@[A-Z_]+@");
  for (const auto& script : scripts_for("main", "main")) {
    EXPECT_FALSE(std::regex_search(script.source, placeholder)) << script.name;
  }
}

TEST(StartupScripts, LabelsAreWrittenAsJsonStrings) {
  // The quotes and the newline would end the JavaScript string early if the label were pasted in
  // unescaped.
  const auto scripts = scripts_for("main", "side \"view\"\n");
  const std::string& metadata = scripts[2].source;
  EXPECT_NE(metadata.find("const windowLabel = \"main\";"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find("const webviewLabel = \"side \\\"view\\\"\\n\";"), std::string::npos) << metadata;
}

TEST(StartupScripts, TheWindowDragScriptWatchesTheDragRegionAttributeAndSendsBothCommands) {
  const std::string drag = scripts_for("main", "main")[4].source;
  EXPECT_NE(drag.find("\"data-tidra-drag-region\""), std::string::npos);
  EXPECT_NE(drag.find("plugin:window|start_dragging"), std::string::npos);
  EXPECT_NE(drag.find("plugin:window|internal_toggle_maximize"), std::string::npos);
}

}  // namespace
}  // namespace tidra
