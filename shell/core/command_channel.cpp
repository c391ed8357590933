/*
 * Turns one message from the page into a verdict: drop it silently, answer it at once, or run its
 * command. The text is first screened for nesting depth, then parsed into a request whose
 * arguments are kept as JSON text. The verdict then checks the invoke key, the page's address and
 * the access rules in that order, and the first check that fails settles the outcome. The reply
 * builders give the answers one shape, for refusals as for results.
 */
#include "core/command_channel.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/invoke_key.hpp"

namespace tidra {
namespace {

using nlohmann::json;

// Deeper nesting than any request of ours needs; refusing it up front keeps
// the recursive parts of the JSON library (writing, comparing) off deep input.
constexpr std::size_t kMaxNesting = 64;

// Counts open brackets in one pass without recursion, so it is itself unaffected by deep input.
// Brackets inside strings do not count, and an escaped quote does not end a string: "[\"[[\"]" has
// depth 1. Whether the brackets match is left to the parser.
bool nesting_exceeds(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 64, the 64th open bracket still passes and the 65th refuses the text.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// Negative numbers, fractions and strings are not unsigned numbers to the JSON library and give
// nullopt. The range is checked before narrowing, as 4294967296 would otherwise become id 0.
std::optional<std::uint32_t> callback_id(const json& request, const char* field) {
  const auto it = request.find(field);
  if (it == request.end() || !it->is_number_unsigned()) return std::nullopt;
  const auto value = it->get<std::uint64_t>();
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::expected<CommandRequest, MalformedRequest> parse_command_request(std::string_view message) {
  if (nesting_exceeds(message, kMaxNesting)) {
    return std::unexpected(MalformedRequest{"the request is nested too deeply", std::nullopt});
  }
  const json request = json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded()) return std::unexpected(MalformedRequest{"the request is not JSON", std::nullopt});
  if (!request.is_object()) return std::unexpected(MalformedRequest{"the request is not an object", std::nullopt});

  // The key is read before the other fields so that the errors found after it can carry it;
  // check_command_message needs it to tell whether the sender may have an answer.
  std::optional<std::string> key;
  if (const auto it = request.find("invokeKey"); it != request.end() && it->is_string()) {
    key = it->get<std::string>();
  }
  const auto malformed = [&key](const char* reason) { return std::unexpected(MalformedRequest{reason, key}); };
  if (!key) return malformed("the request has no invoke key");

  CommandRequest parsed;
  parsed.invoke_key = *key;
  const auto command = request.find("cmd");
  if (command == request.end() || !command->is_string() || command->get_ref<const std::string&>().empty()) {
    return malformed("the request names no command");
  }
  parsed.command = command->get<std::string>();

  const auto callback = callback_id(request, "callback");
  const auto error = callback_id(request, "error");
  if (!callback || !error) return malformed("the request's callback ids are not 32-bit unsigned numbers");
  parsed.callback_id = *callback;
  parsed.error_id = *error;

  if (const auto payload = request.find("payload"); payload != request.end()) {
    // Without a payload the default "{}" stays, while an explicit null becomes the text "null".
    parsed.arguments_json = payload->dump(-1, ' ', false, json::error_handler_t::replace);
  }
  if (const auto options = request.find("options"); options != request.end() && !options->is_null()) {
    if (!options->is_object()) return malformed("the request's options are not an object");
    parsed.options_json = options->dump(-1, ' ', false, json::error_handler_t::replace);
  }
  return parsed;
}

OriginKind origin_of_page_url(std::string_view page_url, std::string_view page_origin) {
  // An empty origin would be a prefix of any address, so it makes no page local.
  if (page_origin.empty() || page_url.size() < page_origin.size()) return OriginKind::Remote;
  // Scheme and host compare without regard to letter case.
  for (std::size_t i = 0; i < page_origin.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(page_url[i]) != lower(page_origin[i])) return OriginKind::Remote;
  }
  // The origin must end where the URL's authority ends: not "localhost.example",
  // "localhost:8080" or "localhost@elsewhere".
  if (page_url.size() == page_origin.size()) return OriginKind::Local;
  const char next = page_url[page_origin.size()];
  return (next == '/' || next == '?' || next == '#') ? OriginKind::Local : OriginKind::Remote;
}

std::string success_reply(std::string_view value_json) {
  json value = json::parse(value_json, nullptr, /*allow_exceptions=*/false);
  // Text that is not JSON, the empty text included, is answered as null, so the reply itself stays
  // valid JSON.
  if (value.is_discarded()) value = nullptr;
  return json{{"ok", true}, {"value", std::move(value)}}.dump();
}

std::string error_reply(std::string_view message) {
  // The message can contain text from elsewhere; with the default handler dump would throw on
  // bytes that are not UTF-8.
  return json{{"ok", false}, {"error", std::string(message)}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

ChannelVerdict check_command_message(std::string_view message, const ChannelCheck& check) {
  auto parsed = parse_command_request(message);

  // Without the launch's key a message gets no answer at all, malformed or not.
  std::string_view presented;
  if (parsed) {
    presented = parsed->invoke_key;
  } else if (const auto& key = parsed.error().invoke_key) {
    presented = *key;
  }
  if (!parsed && !parsed.error().invoke_key) {
    return DropMessage{"tidra: dropped a command request: " + parsed.error().reason};
  }
  // This comes before the malformed answer below, so a sender without the right key does not learn
  // what was wrong with its request.
  if (!invoke_key_matches(check.launch_key, presented)) {
    return DropMessage{"tidra: dropped a command request: the invoke key does not match"};
  }
  if (!parsed) return AnswerMessage{error_reply("Invalid command request: " + parsed.error().reason)};

  if (!check.page_url) {
    return AnswerMessage{error_reply("Command " + parsed->command + " refused while the page is loading")};
  }
  const OriginKind origin = origin_of_page_url(*check.page_url, check.page_origin);
  const AccessDecision decision = check.rules.decide(parsed->command, check.window_label, check.webview_label, origin);
  if (decision != AccessDecision::Allowed) {
    return AnswerMessage{error_reply(PageAccessRules::refusal_message(decision, parsed->command))};
  }
  // The request is moved out last, since the checks above still read its command.
  return RunCommand{std::move(*parsed)};
}

}  // namespace tidra
