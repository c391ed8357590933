// Which press a window-drag request may move the window with. The page sends
// the request from its mousedown handler, so it reaches the shell after the
// press it belongs to, and possibly after that press was released or a new
// press came. The page numbers its primary presses the same way the shell
// counts them (from the document's start), so a request names its own press,
// and only that press, still held, starts a move.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tidra {

class DragPresses {
 public:
  // A new document: both sides count from zero again.
  void document_committed() {
    count_ = 0;
    held_ = false;
  }
  void primary_pressed() {
    ++count_;
    held_ = true;
  }
  void primary_released() { held_ = false; }

  // Whether a request naming press `press` may start a move now.
  bool may_move(std::optional<std::uint64_t> press) const { return press && held_ && *press == count_; }

 private:
  std::uint64_t count_ = 0;
  bool held_ = false;
};

// The press number a start_dragging request carries in its arguments
// ({"press": n}); nullopt when it names none.
std::optional<std::uint64_t> drag_press_of(std::string_view arguments_json);

}  // namespace tidra
