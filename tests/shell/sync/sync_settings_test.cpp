// Which server addresses are allowed, and the sync settings' validation.
#include <gtest/gtest.h>

#include "core/sync/sync_settings.hpp"

namespace tidra::sync {
namespace {

TEST(ServerUrl, PlainHttpOnlyToThisMachine) {
  struct Case {
    const char* typed;
    const char* result;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://dav.example.org/", "https://dav.example.org/"},
      {"  dav.example.org ", "https://dav.example.org"},
      {"http://127.0.0.1:5232/", "http://127.0.0.1:5232/"},
      {"http://127.8.9.10/", "http://127.8.9.10/"},
      {"HTTP://LOCALHOST:8000/dav/", "HTTP://LOCALHOST:8000/dav/"},
      {"http://[::1]:5232/", "http://[::1]:5232/"},
      {"http://user@localhost/", "http://user@localhost/"},
      {"http://dav.example.org/", nullptr},
      {"http://127.0.0.1.evil.example/", nullptr},
      {"http://localhost.evil.example/", nullptr},
      {"http://128.0.0.1/", nullptr},
      {"http://[::2]/", nullptr},
      {"http://evil.example/@localhost", nullptr},
      {"ftp://example.org/", nullptr},
      {"", nullptr},
      {"https://", nullptr},
      {"https://a b/", nullptr},
  };
  for (const auto& c : cases) {
    const auto url = checked_server_url(c.typed);
    if (c.result) {
      ASSERT_TRUE(url.has_value()) << c.typed << ": " << url.error();
      EXPECT_EQ(*url, c.result);
    } else {
      EXPECT_FALSE(url.has_value()) << c.typed;
    }
  }
  // Callers can compare with this constant, so the refusal must return exactly this text.
  EXPECT_EQ(checked_server_url("http://dav.example.org/").error(), kPlainHttpRefused);
  EXPECT_NE(std::string(kPlainHttpRefused).find("https://"), std::string::npos);
}

TEST(Settings, MissingOrRefusedValuesMakeThemUnusable) {
  EXPECT_TRUE(checked_settings({"https://d.example/", "alice", "https://d.example/alice/tasks/"}).has_value());
  EXPECT_FALSE(checked_settings({"https://d.example/", "", "https://d.example/alice/tasks/"}).has_value());
  EXPECT_FALSE(checked_settings({"https://d.example/", "alice", ""}).has_value());
  // The collection is acceptable here; the server address alone makes the settings unusable.
  EXPECT_FALSE(checked_settings({"http://d.example/", "alice", "https://d.example/alice/tasks/"}).has_value());
}

}  // namespace
}  // namespace tidra::sync
