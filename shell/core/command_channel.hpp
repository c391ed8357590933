// The command channel's native side, as plain C++: parse one message from the
// page, check its invoke key, its origin and the access rules, and say what to
// do with it. The GTK backend carries messages in and replies out and runs the
// granted window commands.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/access.hpp"

namespace tidra {

// One request as the page's invoke sends it (a JSON object text):
//   {"cmd": "plugin:window|start_dragging", "callback": <u32>, "error": <u32>,
//    "payload": <any JSON>, "options": <object or null, optional>,
//    "invokeKey": "<key>"}
struct CommandRequest {
  std::string command;
  std::uint32_t callback_id = 0;
  std::uint32_t error_id = 0;
  std::string arguments_json = "{}";        // the payload, as JSON text
  std::optional<std::string> options_json;  // absent when none
  std::string invoke_key;
};

struct MalformedRequest {
  std::string reason;                     // fixed texts of ours, never input
  std::optional<std::string> invoke_key;  // when the key field itself was readable
};

std::expected<CommandRequest, MalformedRequest> parse_command_request(std::string_view message);

// Local when `page_url` lies under `page_origin` (the origin itself, or the
// origin followed by "/", "?" or "#"); remote otherwise.
OriginKind origin_of_page_url(std::string_view page_url, std::string_view page_origin);

// Reply texts the page's dispatcher reads: {"ok":true,"value":<json>} and
// {"ok":false,"error":"<text>"}.
std::string success_reply(std::string_view value_json);
std::string error_reply(std::string_view message);

// --- the verdict on one message ---

// Dropped without an answer; `diagnostic` is the one line for standard error
// (it never contains either key).
struct DropMessage {
  std::string diagnostic;
};
// Answered at once with this reply text.
struct AnswerMessage {
  std::string reply;
};
// Checked and granted: run the command, then answer.
struct RunCommand {
  CommandRequest request;
};

using ChannelVerdict = std::variant<DropMessage, AnswerMessage, RunCommand>;

struct ChannelCheck {
  std::string_view launch_key;
  // Committed address of the page that sent the message; nullopt while a
  // load is pending (the sender cannot be told): such messages are refused.
  std::optional<std::string_view> page_url;
  std::string_view page_origin;    // "tidra://localhost"
  std::string_view window_label;   // "main"
  std::string_view webview_label;  // "main"
  const PageAccessRules& rules;
};

ChannelVerdict check_command_message(std::string_view message, const ChannelCheck& check);

}  // namespace tidra
