// The limits a settings file is held to before the TOML library reads it:
// its size, the depth of its key paths and values, and ASCII outside strings
// and comments. Files at the limits pass whole; files past them are refused
// with their line, however the depth is built.
#include "settings_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "settings.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// n parts joined by dots.
std::string path(int n) {
  std::string out = "a";
  for (int i = 1; i < n; ++i) out += ".a";
  return out;
}

struct Case {
  const char* what;
  std::string text;
  int line;  // 0: within the limits
  const char* says;
};

TEST(SettingsLimits, DepthSizeAndCharacters) {
  const char* kDeep = "more than 8 levels";
  const char* kNotHere = "may stand only in strings and comments";
  const Case cases[] = {
      {"table of 8 levels", "[" + path(8) + "]\n", 0, ""},
      {"table of 9 levels", "[" + path(9) + "]\n", 1, kDeep},
      {"array of tables of 9 levels", "x = 1\n[[" + path(9) + "]]\n", 2, kDeep},
      {"dotted key of 8 levels", path(8) + " = 1\n", 0, ""},
      {"table and key together over 8", "[" + path(7) + "]\n\n" + path(2) + " = 1\n", 3, kDeep},
      {"20,000 dotted parts", "k" + repeat(".a", 20000) + " = 1\n", 1, kDeep},
      {"20,000 table levels", "[" + path(20000) + "]\n", 1, kDeep},
      {"quoted parts count", "[\"a\".'b'.\"c.d\"]\nx = 1\n", 0, ""},
      {"arrays within 8", "a = " + repeat("[", 7) + "1" + repeat("]", 7) + "\n", 0, ""},
      {"arrays of 9", "a = " + repeat("[", 9) + "1" + repeat("]", 9) + "\n", 1, kDeep},
      {"inline tables of 9", "a = " + repeat("{b = ", 8) + "1" + repeat("}", 8) + "\n", 1, kDeep},
      {"U+00A1 where white space may stand", "\xC2\xA1", 1, "U+00A1 may stand only"},
      {"U+03F9 before a key", "[window]\n\xCF\xB9scale = 2\n", 2, "U+03F9"},
      {"no-break space after a value", "[window]\nscale = 2\xC2\xA0\n", 2, kNotHere},
      {"a byte that is no UTF-8", "\xFF = 1\n", 1, "byte 0xFF is no UTF-8"},
      {"other letters in comments and strings",
       "# \xC2\xA1\n[pads]\nplayer1 = \"\xCF\xB9\" # \xC2\xA0\nplayer2 = '''\n\xC2\xA1\n'''\n", 0, ""},
      {"lines counted through multi-line strings", "[pads]\nplayer1 = \"\"\"\none\ntwo \\\nthree\"\"\"\"\"\n\xC2\xA1\n",
       6, kNotHere},
      {"a date with a space", "[x]\nwhen = 1979-05-27 07:32:00Z\n", 0, ""},
      {"64 KiB exactly", repeat("#" + std::string(1022, 'x') + "\n", 64), 0, ""},
      {"over 64 KiB", repeat("#" + std::string(1022, 'x') + "\n", 64) + "\n", -1, "over 64 KiB"},
  };
  for (const Case& c : cases) {
    std::string_view checked;
    std::string error;
    const bool within = app::settings_within_limits(c.text, "my.conf", checked, error);
    if (c.line == 0) {
      EXPECT_TRUE(within) << c.what << ": " << error;
      EXPECT_EQ(checked.size(), c.text.size()) << c.what;
      continue;
    }
    EXPECT_FALSE(within) << c.what;
    const std::string where = c.line > 0 ? "my.conf:" + std::to_string(c.line) + ": " : "my.conf: ";
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.what << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << " -> " << error;
    // The settings reader gives the same refusal.
    app::Settings s;
    std::string parse_error;
    EXPECT_FALSE(app::parse_settings(c.text, "my.conf", s, parse_error)) << c.what;
    EXPECT_EQ(parse_error, error) << c.what;
  }
}

// A file the scanner cannot follow goes to the library only up to the
// character where it stopped, so that nothing unchecked behind a syntax
// error reaches it; the library's own message names the error.
TEST(SettingsLimits, SyntaxErrorsLeftToTheLibraryWithoutWhatFollows) {
  const std::string text = "[window]\nscale = 3 4\n" + path(20000) + " = 1\n\xC2\xA1";
  std::string_view checked;
  std::string error;
  ASSERT_TRUE(app::settings_within_limits(text, "my.conf", checked, error)) << error;
  EXPECT_EQ(checked, "[window]\nscale = 3 4");
  app::Settings s;
  EXPECT_FALSE(app::parse_settings(text, "my.conf", s, error));
  EXPECT_EQ(error.rfind("my.conf:2: ", 0), 0u) << error;
}

}  // namespace
