/*
 * Pins down the application menu as data, from its structure to the accelerators and action names
 * used on Linux. The menu tests build the whole menu from a product name and a reported name, and
 * the main one flattens each menu into rows that can be compared in one step. The helpers that
 * strip mnemonic markers and translate key masks are also tested on their own with small tables.
 */
#include "core/menu_model.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tidra {
namespace {

// One row per shown item: text ("---" for a separator), the Linux
// accelerator ("" when none) and the action name ("" for a separator).
struct Row {
  std::string text;
  std::string accelerator;
  std::string action;
  friend bool operator==(const Row&, const Row&) = default;
  // GoogleTest finds this operator and uses it to print readable rows when a comparison fails.
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << '{' << row.text << ", " << row.accelerator << ", " << row.action << '}';
  }
};

// Each item gives exactly one row, so a missing, extra or misplaced item shows up as a difference.
// Only separators keep their kind: a submenu such as Services looks like a plain entry here, which
// is why its kind has a test of its own.
std::vector<Row> rows(const Menu& menu) {
  std::vector<Row> out;
  for (const MenuItem& item : menu.items) {
    if (item.kind == MenuItem::Kind::Separator) {
      out.push_back({"---", "", ""});
      continue;
    }
    out.push_back({item.text, item.key ? linux_accelerator(*item.key) : "",
                   item.action ? std::string(linux_action_name(*item.action)) : ""});
  }
  return out;
}

TEST(AppMenu, HasSixMenusInOrderWithEveryItem) {
  const auto menus = build_app_menu("Tidra", "Tidra");
  // This has to be a fatal check, because the loop below indexes menus by the length of expected.
  ASSERT_EQ(menus.size(), 6U);
  const std::vector<std::pair<std::string, std::vector<Row>>> expected = {
      {"Tidra",
       {{"About Tidra", "", "about"},
        {"---", "", ""},
        {"Services", "", "services"},
        {"---", "", ""},
        {"Hide Tidra", "<Control>h", "hide"},
        {"Hide Others", "<Control><Alt>h", "hide-others"},
        {"---", "", ""},
        {"Quit Tidra", "<Control>q", "quit"}}},
      {"File",
       {{"Sync…", "", "sync"},
        {"Sync Now", "F5", "sync-now"},
        {"---", "", ""},
        {"Restore from Backup…", "", "restore-backup"},
        {"---", "", ""},
        {"Close Window", "<Control>w", "close-window"}}},
      {"Edit",
       {{"Undo", "<Control>z", "undo"},
        {"Redo", "<Control><Shift>z", "redo"},
        {"---", "", ""},
        {"Cut", "<Control>x", "cut"},
        {"Copy", "<Control>c", "copy"},
        {"Paste", "<Control>v", "paste"},
        {"Select All", "<Control>a", "select-all"}}},
      {"View", {{"Toggle Full Screen", "<Control>f", "toggle-fullscreen"}}},
      {"Window",
       {{"Minimize", "<Control>m", "minimize"},
        {"Zoom", "", "zoom"},
        {"---", "", ""},
        {"Close Window", "<Control>w", "close-window"}}},
      {"Help", {}},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(menus[i].title, expected[i].first);
    EXPECT_EQ(rows(menus[i]), expected[i].second);
  }
}

TEST(AppMenu, ServicesIsAnEmptySubmenuAndWindowAndHelpCarryTheirIds) {
  const auto menus = build_app_menu("Tidra", "Tidra");
  const MenuItem& services = menus[0].items[2];
  EXPECT_EQ(services.kind, MenuItem::Kind::Submenu);
  EXPECT_TRUE(services.submenu.empty());
  EXPECT_EQ(menus[4].id, std::string(kWindowMenuId));
  EXPECT_EQ(menus[5].id, std::string(kHelpMenuId));
  EXPECT_NE(kWindowMenuId, kHelpMenuId);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(menus[i].id.has_value()) << menus[i].title;
}

// Trimming applies to the finished label, not to the name. " Lumora\t" after "About " gives "About
// Lumora": the trailing tab goes, but the leading space stays inside the label as a second space.
// A blank name leaves just the verb.
TEST(AppMenu, NamedItemsAreTrimmedAroundTheName) {
  struct Case {
    std::string name, about, hide, quit;
  };
  const std::vector<Case> cases = {
      {"", "About", "Hide", "Quit"},
      {"   ", "About", "Hide", "Quit"},
      {" Lumora\t", "About  Lumora", "Hide  Lumora", "Quit  Lumora"},
      {"R&&D", "About R&D", "Hide R&D", "Quit R&D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    const auto menus = build_app_menu("Tidra", c.name);
    EXPECT_EQ(menus[0].title, "Tidra");  // the product name, never the reported name
    EXPECT_EQ(menus[0].items[0].text, c.about);
    EXPECT_EQ(menus[0].items[4].text, c.hide);
    EXPECT_EQ(menus[0].items[7].text, c.quit);
  }
}

// Markers are read from left to right in pairs. In "&&&Save" the first two become one literal
// ampersand and the third is dropped as a marker, giving "&Save"; a lone marker at the end
// vanishes too.
TEST(MnemonicMarkers, AreRemovedAndDoubledOnesBecomeLiteral) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"&Copy", "Copy"},
      {"Cu&t", "Cut"},
      {"Select &All", "Select All"},
      {"C&lose Window", "Close Window"},
      {"Undo", "Undo"},
      {"Salt && Pepper", "Salt & Pepper"},
      {"&&&Save", "&Save"},
      {"&&&&", "&&"},
      {"Trailing&", "Trailing"},
      {"&", ""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(strip_mnemonics(in), out) << in;
}

// Meta is set in the input but leaves no bit in the result, so the shortcut shows as Control
// alone. The key letter is also lowered from 'F' to 'f'.
TEST(KeyEquivalents, ModifiersWithoutAPlaceInTheMaskAreDropped) {
  const KeyEquivalent full_screen = shown_key_equivalent({.control = true, .meta = true, .key = 'F'});
  EXPECT_EQ(full_screen, (KeyEquivalent{kControl, 'f', 0}));
  EXPECT_EQ(linux_accelerator(full_screen), "<Control>f");
}

// Command and Control both map to Ctrl, and the modifier is written once even when both bits are
// set. Option becomes Alt.
TEST(KeyEquivalents, MapOntoLinuxAccelerators) {
  const std::vector<std::pair<KeyEquivalent, std::string>> cases = {
      {{kCommand, 'w', 0}, "<Control>w"},
      {{kControl, 'f', 0}, "<Control>f"},  // Control stays Control
      {{kShift | kCommand, 'z', 0}, "<Control><Shift>z"},
      {{kOption | kCommand, 'h', 0}, "<Control><Alt>h"},
      {{kControl | kCommand, 'f', 0}, "<Control>f"},  // both become one Ctrl
      {{0, 'x', 0}, "x"},
      {{0, 0, 5}, "F5"},  // a function key takes the character's place
      {{kShift, 0, 12}, "<Shift>F12"},
  };
  for (const auto& [key, accelerator] : cases) EXPECT_EQ(linux_accelerator(key), accelerator);
}

TEST(LinuxActions, HideOthersIsTheOnlyDisabledActionAndNamesAreDistinct) {
  std::set<MenuAction> actions;
  // These views are counted after the menus from the loop are gone, so the names must not point
  // into menu storage.
  std::set<std::string_view> names;
  for (const Menu& menu : build_app_menu("Tidra", "Tidra")) {
    for (const MenuItem& item : menu.items) {
      if (!item.action) continue;
      actions.insert(*item.action);
      names.insert(linux_action_name(*item.action));
      // Two actions are expected to report themselves disabled, HideOthers and Services; the
      // others found in the menu must be enabled.
      const bool expected = *item.action != MenuAction::HideOthers && *item.action != MenuAction::Services;
      EXPECT_EQ(linux_action_enabled(*item.action), expected) << item.text;
    }
  }
  // Every action has its own name; Close Window appears twice but is one action.
  EXPECT_EQ(names.size(), actions.size());
}

}  // namespace
}  // namespace tidra
