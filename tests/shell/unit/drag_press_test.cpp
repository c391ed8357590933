#include "core/drag_press.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tidra {
namespace {

TEST(DragPresses, OnlyTheRequestsOwnPressStillHeldMoves) {
  DragPresses presses;
  EXPECT_FALSE(presses.may_move(1));  // no press yet
  presses.primary_pressed();
  EXPECT_TRUE(presses.may_move(1));
  EXPECT_FALSE(presses.may_move(std::nullopt));  // names no press
  EXPECT_FALSE(presses.may_move(0));
  EXPECT_FALSE(presses.may_move(2));

  presses.primary_released();  // a quick click: the request came too late
  EXPECT_FALSE(presses.may_move(1));

  presses.primary_pressed();  // a new press, perhaps on a button: not press 1's
  EXPECT_FALSE(presses.may_move(1));
  EXPECT_TRUE(presses.may_move(2));

  presses.document_committed();  // a new page counts afresh
  EXPECT_FALSE(presses.may_move(2));
  presses.primary_pressed();
  EXPECT_TRUE(presses.may_move(1));
}

TEST(DragPressOf, ReadsThePressNumberOrNothing) {
  const struct {
    const char* arguments;
    std::optional<std::uint64_t> press;
  } cases[] = {
      {R"({"press":3})", 3},
      {R"({"press":0})", 0},
      {R"({})", std::nullopt},
      {R"({"press":-1})", std::nullopt},
      {R"({"press":"3"})", std::nullopt},
      {R"({"press":1.5})", std::nullopt},
      {R"([3])", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(drag_press_of(c.arguments), c.press) << c.arguments;
}

}  // namespace
}  // namespace tidra
