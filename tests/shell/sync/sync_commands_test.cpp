// The sync commands' arguments as the page may send them, right or wrong,
// and the texts the shell answers with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/sync/sync_commands.hpp"

namespace tidra::sync {
namespace {

// Passes JSON text to the readers for credentials, connect requests and deletion answers, then
// checks the JSON that the writers produce for the page. Readers return either a value or an
// error, and each refused credentials case looks for a telling fragment of its message, not the
// full wording. Writer output is mostly parsed again before it is compared, so key order and
// spacing are free to change while names, values and missing keys are not.
TEST(SyncCommands, CredentialsOfEveryShape) {
  struct Case {
    const char* json;
    const char* error;  // a part of it; nullptr: accepted
  };
  // An empty password is accepted but an empty user name is not. A missing key or a value of the
  // wrong type must be reported under its JSON key, such as "username", while the empty name gives
  // the readable "user name". Broken JSON and a valid array share one message.
  const Case cases[] = {
      {R"({"url":"https://dav.example/","username":"alice","password":"s3cret"})", nullptr},
      {R"({"url":"dav.example","username":"alice","password":""})", nullptr},
      {R"({"url":"http://dav.example/","username":"alice","password":"x"})", "https://"},
      {R"({"url":"https://dav.example/","username":"","password":"x"})", "user name"},
      {R"({"url":"https://dav.example/","password":"x"})", "username"},
      {R"({"url":"https://dav.example/","username":"alice","password":7})", "password"},
      {R"({"url":null,"username":"alice","password":"x"})", "url"},
      {R"(["https://dav.example/","alice","x"])", "not an object"},
      {R"({"url":"https://dav.example/")", "not an object"},
      {"", "not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto read = read_credentials(c.json);
    if (!c.error) {
      // The streamed message is evaluated only when the check fails, so error() is not called on a
      // successful result.
      EXPECT_TRUE(read.has_value()) << read.error();
      continue;
    }
    // ASSERT leaves the test here if the input was accepted, because the next line reads error(),
    // which exists only on a refusal.
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().find(c.error), std::string::npos) << read.error();
  }
  const auto read = read_credentials(R"({"url":" dav.example ","username":"alice","password":"p"})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->url, " dav.example ");  // kept as typed
  EXPECT_EQ(read->checked_url, "https://dav.example");
}

TEST(SyncCommands, ConnectNeedsAnAcceptableCollection) {
  // The collection is sent without a final slash and must come back with one.
  const auto good = read_connect(
      R"({"url":"https://d.example/","username":"a","password":"p","collection":"https://d.example/a/t"})");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->collection, "https://d.example/a/t/");
  EXPECT_FALSE(read_connect(R"({"url":"https://d.example/","username":"a","password":"p"})").has_value());
  // The server address is fine here, so the refusal must come from checking the collection address
  // by itself.
  EXPECT_FALSE(
      read_connect(R"({"url":"https://d.example/","username":"a","password":"p","collection":"http://d.example/t/"})")
          .has_value());
}

TEST(SyncCommands, ConfirmDeletionsTakesOnlyABoolean) {
  EXPECT_EQ(read_confirm_deletions(R"({"allow":true})"), true);
  // A refused answer holds no value and does not compare equal to false, so this tells a real "no"
  // from an unreadable one.
  EXPECT_EQ(read_confirm_deletions(R"({"allow":false})"), false);
  // The text "true" is valid JSON but not an object, and "yes" must not be converted to a boolean.
  for (const char* wrong : {R"({"allow":"yes"})", R"({})", "true", "{"})
    EXPECT_FALSE(read_confirm_deletions(wrong).has_value()) << wrong;
}

TEST(SyncCommands, AnswersNeverHoldThePassword) {
  // The whole object is compared, so any extra key in the answer, a password included, would fail
  // the test.
  const std::string account = account_json(SyncSettings{"https://d.example/", "alice", "https://d.example/a/t/"});
  EXPECT_EQ(
      nlohmann::json::parse(account),
      nlohmann::json({{"url", "https://d.example/"}, {"username", "alice"}, {"collection", "https://d.example/a/t/"}}));
  EXPECT_EQ(account_json(std::nullopt), "null");
}

TEST(SyncCommands, StatusAndListsAsThePageReadsThem) {
  EXPECT_EQ(nlohmann::json::parse(status_json({true, StatusKind::Failed, 1700000000000, "sign-in failed"})),
            nlohmann::json::parse(
                R"({"account":true,"state":"failed","lastSync":1700000000000,"message":"sign-in failed"})"));
  // Without an earlier sync, lastSync is still present as null, whereas an empty message leaves
  // its key out altogether.
  EXPECT_EQ(nlohmann::json::parse(status_json({false, StatusKind::Synced, std::nullopt, ""})),
            nlohmann::json::parse(R"({"account":false,"state":"synced","lastSync":null})"));
  EXPECT_EQ(nlohmann::json::parse(status_json({true, StatusKind::Offline, std::nullopt, ""}))["state"], "offline");
  EXPECT_EQ(nlohmann::json::parse(status_json({true, StatusKind::Syncing, std::nullopt, ""}))["state"], "syncing");
  EXPECT_EQ(nlohmann::json::parse(collections_json({{"https://d/a/", "A \"quoted\""}, {"https://d/b/", "B"}})),
            nlohmann::json::parse(
                R"({"collections":[{"url":"https://d/a/","name":"A \"quoted\""},{"url":"https://d/b/","name":"B"}]})"));
  EXPECT_EQ(nlohmann::json::parse(collection_json({"https://d/t/", "Tidra"})),
            nlohmann::json::parse(R"({"collection":{"url":"https://d/t/","name":"Tidra"}})"));
  // The server count comes first and the local count second; swapped arguments would compile but
  // tell the page the wrong thing.
  EXPECT_EQ(nlohmann::json::parse(deletions_json(12, 3)), nlohmann::json::parse(R"({"server":12,"local":3})"));
  // A name that is not UTF-8 still makes valid JSON.
  EXPECT_TRUE(nlohmann::json::accept(collections_json({{"https://d/x/", "bad \xff name"}})));
}

}  // namespace
}  // namespace tidra::sync
