/*
 * Tests how a page's command message goes from raw text to a verdict. Parsing gives either a
 * request or an error that may still carry the sender's key, and the page URL is classed as local
 * or remote. The check then runs the command, answers with an error, or drops the message
 * silently, depending on key, page, window and access rules. The parser, origin and reply tests
 * call one function each; the fixture tests send whole messages through check_command_message.
 */
#include "core/command_channel.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/access.hpp"

namespace tidra {
namespace {

using nlohmann::json;

// Both keys have 32 characters and differ at every position, so a mismatch between them is one of
// content, not of length.
constexpr std::string_view kLaunchKey = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kWrongKey = "fedcba9876543210fedcba9876543210";

// Builds a well-formed message, so tests vary just the command and the key. The callback id
// 4000000000 is above the signed 32-bit maximum of 2147483647 but fits an unsigned id, so signed
// storage would show up when it is compared later.
std::string message(std::string_view command, std::string_view key = kLaunchKey) {
  return json{
      {"cmd", command}, {"callback", 4000000000U}, {"error", 7}, {"payload", json::object()}, {"invokeKey", key}}
      .dump();
}

// The ids sit at the two ends of the accepted range, 4294967295 and 0.
TEST(ParseCommandRequest, ReadsEveryField) {
  const auto parsed = parse_command_request(R"({"cmd":"plugin:window|start_dragging","callback":4294967295,"error":0,)"
                                            R"("payload":{"a":[1,2]},"options":{"headers":{}},"invokeKey":"k"})");
  ASSERT_TRUE(parsed.has_value()) << parsed.error().reason;
  EXPECT_EQ(parsed->command, "plugin:window|start_dragging");
  EXPECT_EQ(parsed->callback_id, 4294967295U);
  EXPECT_EQ(parsed->error_id, 0U);
  // Compared as parsed JSON, so spacing in the arguments doesn't matter; the options below must
  // match as exact text.
  EXPECT_EQ(json::parse(parsed->arguments_json), json::parse(R"({"a":[1,2]})"));
  EXPECT_EQ(parsed->options_json, std::optional<std::string>(R"({"headers":{}})"));
  EXPECT_EQ(parsed->invoke_key, "k");
}

// A missing payload becomes an empty object, so the arguments are still valid JSON, while null
// options count as absent rather than as the text "null".
TEST(ParseCommandRequest, MissingPayloadAndNullOptionsMeanNone) {
  const auto parsed = parse_command_request(R"({"cmd":"x","callback":1,"error":2,"options":null,"invokeKey":"k"})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->arguments_json, "{}");
  EXPECT_FALSE(parsed->options_json.has_value());
}

TEST(ParseCommandRequest, MalformedMessagesAreRefusedWithAReason) {
  struct Case {
    std::string text;
    // Whether the refusal still hands back the key. The channel check needs it to tell a malformed
    // message that deserves an error answer from one it must drop.
    bool key_readable;
  };
  // Balanced brackets, 65 levels deep, so the text is valid JSON and its refusal can't be put down
  // to a syntax error.
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  // The first eight cases hold no key that can be read as a string. The other nine carry the key
  // "k" and spoil one other field, such as callback 4294967296, one more than the largest id
  // accepted above.
  const std::vector<Case> cases = {
      {"", false},
      {"not json", false},
      {R"({"cmd":"x",)", false},
      {"[1,2]", false},
      {"\"text\"", false},
      {deep, false},
      {R"({"cmd":"x","callback":1,"error":2})", false},                          // no key
      {R"({"cmd":"x","callback":1,"error":2,"invokeKey":7})", false},            // key not a string
      {R"({"callback":1,"error":2,"invokeKey":"k"})", true},                     // no command
      {R"({"cmd":"","callback":1,"error":2,"invokeKey":"k"})", true},            // empty command
      {R"({"cmd":["x"],"callback":1,"error":2,"invokeKey":"k"})", true},         // command not a string
      {R"({"cmd":"x","error":2,"invokeKey":"k"})", true},                        // no callback id
      {R"({"cmd":"x","callback":-1,"error":2,"invokeKey":"k"})", true},          // negative id
      {R"({"cmd":"x","callback":4294967296,"error":2,"invokeKey":"k"})", true},  // beyond 32 bits
      {R"({"cmd":"x","callback":1.5,"error":2,"invokeKey":"k"})", true},         // not an integer
      {R"({"cmd":"x","callback":"1","error":2,"invokeKey":"k"})", true},         // a string
      {R"({"cmd":"x","callback":1,"error":2,"options":"o","invokeKey":"k"})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const auto parsed = parse_command_request(c.text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_FALSE(parsed.error().reason.empty());
    EXPECT_EQ(parsed.error().invoke_key.has_value(), c.key_readable);
  }
}

TEST(ParseCommandRequest, BracketsInsideStringsDoNotCountAsNesting) {
  // The 200 unclosed brackets are payload text. A depth count that ignored quotes would pass the
  // 65 levels refused above and reject this valid message.
  const std::string text =
      R"({"cmd":"x","callback":1,"error":2,"payload":")" + std::string(200, '[') + R"(","invokeKey":"k"})";
  EXPECT_TRUE(parse_command_request(text).has_value());
}

TEST(OriginOfPageUrl, OnlyThePageOriginIsLocal) {
  // Scheme and host must match as a whole, in either letter case, and may be followed by a path or
  // query. A mere prefix match would let in "localhost.example", a port, or "localhost@evil",
  // where the host is really "evil". An empty URL counts as remote.
  const std::vector<std::pair<std::string, OriginKind>> cases = {
      {"tidra://localhost", OriginKind::Local},
      {"tidra://localhost/", OriginKind::Local},
      {"tidra://localhost/index.html?x#y", OriginKind::Local},
      {"tidra://localhost?x", OriginKind::Local},
      {"TIDRA://LOCALHOST/", OriginKind::Local},
      {"tidra://localhost.example/", OriginKind::Remote},
      {"tidra://localhost:8080/", OriginKind::Remote},
      {"tidra://localhost@evil/", OriginKind::Remote},
      {"tidra://other/", OriginKind::Remote},
      {"https://localhost/", OriginKind::Remote},
      {"http://localhost:3000/", OriginKind::Remote},
      {"about:blank", OriginKind::Remote},
      {"", OriginKind::Remote},
  };
  for (const auto& [url, kind] : cases) EXPECT_EQ(origin_of_page_url(url, "tidra://localhost"), kind) << url;
}

TEST(Replies, AreJsonTheDispatcherReads) {
  // The value is passed as JSON text and embedded unquoted, so "null" becomes a JSON null and not
  // a string. An error is plain text, whose quotes must be escaped.
  EXPECT_EQ(json::parse(success_reply("null")), json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(json::parse(success_reply(R"({"a":1})")), json::parse(R"({"ok":true,"value":{"a":1}})"));
  EXPECT_EQ(json::parse(error_reply("Command \"x\" not found")),
            json::parse(R"({"ok":false,"error":"Command \"x\" not found"})"));
}

// The defaults of check describe a sender that is granted access: the local page in window "main".
// Each test then changes only the part it is about.
class CheckCommandMessage : public ::testing::Test {
 protected:
  // Passing nullopt as the page URL stands for a load in progress, when there is no committed
  // page.
  ChannelVerdict check(std::string_view text, std::optional<std::string_view> page_url = "tidra://localhost/",
                       std::string_view window = "main") {
    return check_command_message(text, {.launch_key = kLaunchKey,
                                        .page_url = page_url,
                                        .page_origin = "tidra://localhost",
                                        .window_label = window,
                                        .webview_label = window,
                                        .rules = rules_});
  }
  // Run and drop verdicts both come back as "<no answer>", so tests that must tell them apart
  // inspect the variant themselves.
  static std::string answered_error(const ChannelVerdict& verdict) {
    const auto* answer = std::get_if<AnswerMessage>(&verdict);
    if (!answer) return "<no answer>";
    const json reply = json::parse(answer->reply);
    return reply.at("ok") == false ? reply.at("error").get<std::string>() : "<success>";
  }
  // Default-constructed rules already grant the two window commands tested below.
  PageAccessRules rules_;
};

TEST_F(CheckCommandMessage, GrantsTheTwoWindowCommandsFromThePage) {
  for (const char* command : {"plugin:window|start_dragging", "plugin:window|internal_toggle_maximize"}) {
    const ChannelVerdict verdict = check(message(command));
    const auto* run = std::get_if<RunCommand>(&verdict);
    // Stops before the pointer is used, since get_if gives null for any other verdict.
    ASSERT_NE(run, nullptr) << command;
    EXPECT_EQ(run->request.command, command);
    EXPECT_EQ(run->request.callback_id, 4000000000U);
  }
}

// A known command without a grant is "not allowed by ACL", while an unknown one is "not found". So
// "close" and "fly" get different texts under the same plugin, and a granted command from a
// foreign page or window gets the first text.
TEST_F(CheckCommandMessage, AnswersUnknownAndRefusedCommandsWithTheirTexts) {
  struct Case {
    std::string command, page_url, window, error;
  };
  const std::vector<Case> cases = {
      {"plugin:window|set_title", "tidra://localhost/", "main", "Command plugin:window|set_title not allowed by ACL"},
      {"plugin:window|close", "tidra://localhost/", "main", "Command plugin:window|close not allowed by ACL"},
      {"plugin:window|fly", "tidra://localhost/", "main", "Command plugin:window|fly not found"},
      {"plugin:nothing|start_dragging", "tidra://localhost/", "main",
       "Command plugin:nothing|start_dragging not found"},
      {"start_dragging", "tidra://localhost/", "main", "Command start_dragging not found"},
      // granted commands, but from another origin or another window
      {"plugin:window|start_dragging", "https://example.com/", "main",
       "Command plugin:window|start_dragging not allowed by ACL"},
      {"plugin:window|start_dragging", "tidra://localhost.example/", "main",
       "Command plugin:window|start_dragging not allowed by ACL"},
      {"plugin:window|start_dragging", "tidra://localhost/", "other",
       "Command plugin:window|start_dragging not allowed by ACL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " from " + c.page_url + " in " + c.window);
    EXPECT_EQ(answered_error(check(message(c.command), c.page_url, c.window)), c.error);
  }
}

TEST_F(CheckCommandMessage, RefusesGrantedCommandsWhileALoadIsPending) {
  // No committed page to judge the sender by: the old page or the next one.
  EXPECT_EQ(answered_error(check(message("plugin:window|start_dragging"), std::nullopt)),
            "Command plugin:window|start_dragging refused while the page is loading");
  // The key is decisive even during a load: with a wrong one the sender gets no answer, not even
  // the loading error.
  const ChannelVerdict wrong_key = check(message("plugin:window|start_dragging", kWrongKey), std::nullopt);
  EXPECT_TRUE(std::holds_alternative<DropMessage>(wrong_key));
}

TEST_F(CheckCommandMessage, DropsWithoutAnswerWhenTheKeyIsWrongOrUnreadable) {
  // Covers a different key, an empty one, the right key short of its first character, a missing
  // one and unparsable text. The last message is malformed but has a readable wrong key, which
  // must not earn it an error answer.
  const std::vector<std::string> messages = {
      message("plugin:window|start_dragging", kWrongKey),
      message("plugin:window|start_dragging", ""),
      message("plugin:window|start_dragging", kLaunchKey.substr(1)),
      R"({"cmd":"plugin:window|start_dragging","callback":1,"error":2})",
      "garbage",
      // malformed, with a wrong key: still no answer
      R"({"cmd":"","callback":1,"error":2,"invokeKey":")" + std::string(kWrongKey) + "\"}",
  };
  for (const std::string& text : messages) {
    SCOPED_TRACE(text);
    const ChannelVerdict verdict = check(text);
    const auto* drop = std::get_if<DropMessage>(&verdict);
    ASSERT_NE(drop, nullptr);
    // The diagnostic must stay on a single line and must not repeat either full key, not even the
    // wrong one that was sent.
    EXPECT_EQ(drop->diagnostic.find('\n'), std::string::npos);
    EXPECT_EQ(drop->diagnostic.find(kLaunchKey), std::string::npos);
    EXPECT_EQ(drop->diagnostic.find(kWrongKey), std::string::npos);
  }
}

TEST_F(CheckCommandMessage, AMalformedRequestWithTheRightKeyIsAnsweredWithAnError) {
  // The negative callback id makes parsing fail, but the key is still readable and correct, so the
  // outcome is an answer instead of a drop.
  const std::string text = R"({"cmd":"plugin:window|start_dragging","callback":-1,"error":2,"invokeKey":")" +
                           std::string(kLaunchKey) + "\"}";
  const std::string error = answered_error(check(text));
  // Only the prefix is fixed; the reason after it may change freely.
  EXPECT_EQ(error.rfind("Invalid command request: ", 0), 0U) << error;
}

}  // namespace
}  // namespace tidra
