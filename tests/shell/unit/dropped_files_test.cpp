/*
 * Follows a drop of files from the dragged list to the script that hands it to the page. Each file
 * address becomes a local path or is refused with a reason, and the list as a whole is then a set
 * of paths, a refused drop or no file drop at all. The paths are joined into one text, which goes
 * into a JavaScript call as a string literal, followed by two coordinates. The local host name is
 * passed in, so the results do not depend on the machine.
 */
#include "core/dropped_files.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/startup_scripts.hpp"

namespace tidra {
namespace {

constexpr char kHost[] = "desk";

// Escapes are decoded, so a%20b%25c.txt becomes "a b%c.txt", but %2F is refused because it would
// turn one file name into two path parts. The decoded path must also be valid UTF-8 without
// control characters, which rules out %FF%FE, %0A and %7F.
TEST(LocalPathOfFileUri, DecodesLocalFilesAndRefusesTheRest) {
  const struct {
    const char* uri;
    const char* path;  // nullptr: refused
  } cases[] = {
      {"file:///home/ann/notes.txt", "/home/ann/notes.txt"},
      {"file:///home/ann/a%20b%25c.txt", "/home/ann/a b%c.txt"},
      {"FILE:///tmp/x", "/tmp/x"},
      {"file://localhost/tmp/x", "/tmp/x"},
      {"file://LOCALHOST/tmp/x", "/tmp/x"},
      {"file://desk/tmp/x", "/tmp/x"},
      {"file:///tmp/%C3%A9t%C3%A9", "/tmp/\xC3\xA9t\xC3\xA9"},
      {"file:///tmp/caf\xC3\xA9", "/tmp/caf\xC3\xA9"},
      {"file:///", "/"},
      // another computer's file, or no host part at all
      {"file://server/share/x", nullptr},
      {"file:/tmp/x", nullptr},
      {"file:tmp/x", nullptr},
      {"file://localhost", nullptr},
      // not a file
      {"https://example.com/x", nullptr},
      {"", nullptr},
      // malformed escapes, or escapes that change the path's meaning
      {"file:///tmp/%", nullptr},
      {"file:///tmp/%2", nullptr},
      {"file:///tmp/%zz", nullptr},
      {"file:///tmp/a%2Fb", nullptr},
      {"file:///tmp/a%2fb", nullptr},
      {"file:///tmp/a%00b", nullptr},
      {"file:///tmp/x?query", nullptr},
      {"file:///tmp/x#part", nullptr},
      // paths that cannot be typed as they are
      {"file:///tmp/%FF%FE", nullptr},
      {"file:///tmp/a%0Ab", nullptr},
      {"file:///tmp/a%09b", nullptr},
      {"file:///tmp/a%7Fb", nullptr},
  };
  for (const auto& c : cases) {
    const auto path = local_path_of_file_uri(c.uri, kHost);
    if (c.path) {
      EXPECT_EQ(path, std::string(c.path)) << c.uri;
    } else {
      EXPECT_FALSE(path.has_value()) << c.uri << " gave " << path.value_or("");
      // The check above does not stop the test, and error() may be read only when there is no
      // value.
      if (!path) {
        EXPECT_FALSE(path.error().empty()) << c.uri;
      }
    }
  }
}

TEST(LocalPathOfFileUri, AnUnknownLocalHostNameMatchesNoHost) {
  EXPECT_FALSE(local_path_of_file_uri("file://desk/tmp/x", "").has_value());
  EXPECT_EQ(local_path_of_file_uri("file:///tmp/x", ""), "/tmp/x");
}

TEST(ReadDroppedUriList, OnlyListsOfLocalFilesAreFileDrops) {
  using Paths = std::vector<std::string>;
  const struct {
    const char* list;
    // nullopt: not a file drop; empty: refused
    std::optional<Paths> paths;
  } cases[] = {
      {"file:///tmp/a.txt\r\n", Paths{"/tmp/a.txt"}},
      {"file:///tmp/a.txt", Paths{"/tmp/a.txt"}},
      {"# dragged from the file manager\r\nfile:///tmp/a.txt\r\n\r\nfile:///tmp/b%20c\r\n",
       Paths{"/tmp/a.txt", "/tmp/b c"}},
      {"file:///tmp/a\nfile://localhost/tmp/b\n", Paths{"/tmp/a", "/tmp/b"}},
      {"  file:///tmp/a  \r\n", Paths{"/tmp/a"}},
      // links and empty lists are the page's
      {"https://example.com/recipe\r\n", std::nullopt},
      {"file:///tmp/a\r\nhttps://example.com/\r\n", std::nullopt},
      {"", std::nullopt},
      {"# only a comment\r\n\r\n", std::nullopt},
      // one unusable file address refuses the whole drop
      {"file:///tmp/a\r\nfile://server/b\r\n", Paths{}},
      {"file:///tmp/a%2Fb\r\n", Paths{}},
  };
  for (const auto& c : cases) {
    const UriListDrop drop = read_dropped_uri_list(c.list, kHost);
    // An absent list has to be ruled out first, since the next branch dereferences it.
    if (!c.paths) {
      EXPECT_TRUE(std::holds_alternative<NotAFileDrop>(drop)) << c.list;
    } else if (c.paths->empty()) {
      // This must stop the test on a mismatch, because std::get throws when the variant holds
      // another alternative.
      ASSERT_TRUE(std::holds_alternative<RefusedFileDrop>(drop)) << c.list;
      EXPECT_FALSE(std::get<RefusedFileDrop>(drop).reason.empty());
    } else {
      ASSERT_TRUE(std::holds_alternative<DroppedPaths>(drop)) << c.list;
      EXPECT_EQ(std::get<DroppedPaths>(drop).paths, *c.paths) << c.list;
    }
  }
}

TEST(DroppedPathsText, PathsSeparatedBySpaces) {
  EXPECT_EQ(dropped_paths_text({"/tmp/a"}), "/tmp/a");
  EXPECT_EQ(dropped_paths_text({"/tmp/a", "/tmp/b c"}), "/tmp/a /tmp/b c");
}

// The script is `window["<function>"](<text>, <x>, <y>)`; the text must come
// back exactly, whatever it holds, and nothing in it may end the literal.
TEST(DropInsertScript, CarriesAnyTextAsOneJsonStringLiteral) {
  const std::string prefix = "window[\"" + std::string(kDropInsertFunction) + "\"](";
  const std::string hostile[] = {
      "/tmp/plain.txt",
      "/tmp/\"); alert(1); (\"",
      "/tmp/'quote'/back\\slash",
      "/tmp/</script><script>alert(1)</script>",
      "/tmp/line\u2028separator\u2029",
      "/tmp/\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\x9D",
      "/tmp/${template}`tick`",
  };
  for (const std::string& text : hostile) {
    const std::string script = drop_insert_script(text, 120, 48.5);
    ASSERT_TRUE(script.starts_with(prefix)) << script;
    // Coordinates are written as JSON numbers with a decimal point, so 120 appears as 120.0.
    const std::string suffix = ", 120.0, 48.5)";
    ASSERT_TRUE(script.ends_with(suffix)) << script;
    // What is left between the fixed ends must be one whole JSON string. If a quote in the text
    // ended it early, as the alert(1) path tries to, the parser would throw on the rest.
    const std::string literal = script.substr(prefix.size(), script.size() - prefix.size() - suffix.size());
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text) << script;
    // Only printable ASCII may appear, so accents, emoji and line separators have to be written as
    // escapes. Where char is signed, bytes from 0x80 up are negative and fail the first
    // comparison; where it is unsigned, they fail the second.
    for (const char c : script) {
      EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "raw byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in "
                                         << script;
    }
  }
}

// The byte 0xFF never occurs in UTF-8; it has to turn into the escape for U+FFFD rather than make
// building the script fail.
TEST(DropInsertScript, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const std::string script = drop_insert_script("/tmp/\xFF.txt", 1, 2);
  EXPECT_NE(script.find("\"/tmp/\\ufffd.txt\""), std::string::npos) << script;
}

}  // namespace
}  // namespace tidra
