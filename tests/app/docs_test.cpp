// The pages against the table of settings and options: the man page's
// OPTIONS and SETTINGS and the README's command-line and settings tables
// say what the table says, and the README's example settings file reads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "setting_docs.h"
#include "settings.h"

namespace {

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines after the one that starts with `begin`, up to the one that
// starts with `end`; a note when either is missing.
std::string between(const std::string& text, const std::string& begin, const std::string& end) {
  const size_t first = text.find("\n" + begin);
  if (first == std::string::npos) return "(no line starting with \"" + begin + "\")";
  const size_t from = text.find('\n', first + 1);
  const size_t to = text.find("\n" + end, from);
  if (from == std::string::npos || to == std::string::npos) return "(no line starting with \"" + end + "\")";
  return text.substr(from + 1, to - from);
}

TEST(Docs, PagesSayWhatTheTableSays) {
  struct Part {
    const char* file;
    const char* begin;
    const char* end;
    std::string (*make)();
  };
  const Part parts[] = {
      {"docs/man/fightfront.6", ".\\\" options:", ".\\\" end of options", app::man_options},
      {"docs/man/fightfront.6", ".\\\" settings:", ".\\\" end of settings", app::man_settings},
      {"README.md", "<!-- options:", "<!-- end of options", app::readme_options},
      {"README.md", "<!-- settings:", "<!-- end of settings", app::readme_settings},
  };
  for (const Part& p : parts) {
    const std::string want = p.make();
    if (between(read(std::string(FIGHTFRONT_SOURCE_DIR "/") + p.file), p.begin, p.end) != want)
      ADD_FAILURE() << p.file << ": the lines between \"" << p.begin << "\" and \"" << p.end
                    << "\" differ from the table of settings (source/app/setting_table.h); they should be:\n"
                    << want;
  }
}

TEST(Docs, ReadmesExampleSettingsFileReads) {
  const std::string readme = read(FIGHTFRONT_SOURCE_DIR "/README.md");
  const std::string example = between(readme, "```toml", "```");
  EXPECT_NE(example.find("[window]"), std::string::npos) << example;
  app::Settings s;
  std::string error;
  EXPECT_TRUE(app::parse_settings(example, "README.md's example", s, error)) << error;
}

}  // namespace
