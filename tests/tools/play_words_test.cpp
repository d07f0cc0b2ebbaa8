// The fight command's words, split by the rules fightfront-play(6) gives:
// blanks, quotes and backslashes as a shell has them, and any other shell
// syntax refused instead of passed on as text.
#include <gtest/gtest.h>

#include "command_words.h"

namespace {

TEST(PlayWords, SplitAsAShellSplitsASimpleCommand) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"fight", {"fight"}},
      {"  fight\t--level  2\n", {"fight", "--level", "2"}},  // a trailing newline is a blank
      {"", {}},
      {" \t\n ", {}},
      {"'my fight' \"two words\"", {"my fight", "two words"}},
      {"a'b'\"c\"d", {"abcd"}},  // quoted parts join the word they touch
      {"'' \"\"", {"", ""}},     // empty words, as quoted
      {"'it''s' \"a\\\"b\" \"\\\\\" \"\\$x\" \"\\n\"", {"its", "a\"b", "\\", "$x", "\\n"}},
      {"'no \\ escape \"here\" $x'", {"no \\ escape \"here\" $x"}},
      {"a\\ b \\'c \\\\", {"a b", "'c", "\\"}},
      {"one\\\ntwo \"three\\\nfour\"", {"onetwo", "threefour"}},  // backslash-newline: nothing
      {"fight '|&;<>()$`' \\$HOME", {"fight", "|&;<>()$`", "$HOME"}},
      {"fight * ~ # x=1 {a,b}", {"fight", "*", "~", "#", "x=1", "{a,b}"}},  // no expansion here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> words = {"left over"};
    std::string error;
    ASSERT_TRUE(play::split_command(c.text, words, error)) << error;
    EXPECT_EQ(words, c.words);
  }
}

TEST(PlayWords, RefusesWhatOnlyAShellWouldDo) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"fight 'open", "a single quote is not closed"},
      {"fight \"open \\\"", "a double quote is not closed"},
      {"fight \\", "it ends in a backslash"},
      {"fight > log", "'>' is shell syntax"},
      {"fight | tee", "'|' is shell syntax"},
      {"fight; other", "';' is shell syntax"},
      {"fight &", "'&' is shell syntax"},
      {"fight $HOME", "'$' is shell syntax"},
      {"fight `date`", "'`' is shell syntax"},
      {"fight \"$HOME\"", "'$' in double quotes would be expanded by a shell"},
      {"fight \"`date`\"", "'`' in double quotes would be expanded by a shell"},
      {"(fight)", "'(' is shell syntax"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(play::split_command(c.text, words, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
