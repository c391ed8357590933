/*
 * Checks the two directions of text between shell and page: the script built to call a page
 * function, and the JSON report read back for the Edit menu. Both functions are pure, so the tests
 * compare strings and values without a web view.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "contract/shell_page.hpp"
#include "core/page_calls.hpp"

namespace tidra {
namespace {

// With ?. the call does nothing if the page has not yet set the object, instead of raising an
// error. The arguments are pasted as given: "[]" becomes one empty array, and "" makes a call
// without arguments.
TEST(PageCallScript, CallsTheFunctionOnlyWhenThePageHasInstalledIt) {
  EXPECT_EQ(page_call_script("tidraRestore.offer", "[]"), "window.tidraRestore?.offer([]);");
  EXPECT_EQ(page_call_script(contract::page_functions::kEditUndo, ""), "window.tidraEdit?.undo();");
}

// Both members must be present and be JSON booleans; 1 and "true" are not converted. Member order
// and extra members do not matter. Text that is not JSON gives nullopt, not an exception.
TEST(EditMenuState, ReadsThePagesReportAndNothingElse) {
  const struct {
    std::string_view json;
    std::optional<EditMenuState> state;
  } cases[] = {
      {R"({"undo":true,"redo":false})", EditMenuState{.undo = true, .redo = false}},
      {R"({"redo":true,"undo":false,"more":1})", EditMenuState{.undo = false, .redo = true}},
      {R"({"undo":true})", std::nullopt},
      {R"({"undo":1,"redo":0})", std::nullopt},
      {R"({"undo":"true","redo":"false"})", std::nullopt},
      {R"([true,false])", std::nullopt},
      {"null", std::nullopt},
      {"", std::nullopt},
      {"{not json", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(read_edit_menu_state(c.json), c.state) << c.json;
}

}  // namespace
}  // namespace tidra
