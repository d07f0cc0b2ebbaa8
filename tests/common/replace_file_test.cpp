// Writing in one piece: the temporary file's documented name, and what a
// write that is abandoned or cut short by a signal leaves.
#include "replace_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

class OnePiece : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
    return out;
  }

  fftest::TempDir dir_;
};

TEST_F(OnePiece, TemporaryNameFollowsThePatternAndGoesWithTheWrite) {
  common::OnePieceFile file;
  ASSERT_TRUE(file.open(path("screen.vga")));
  std::fputs("new", file.stream());
  const std::vector<std::string> during = names();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(std::regex_match(during[0], std::regex(R"(screen\.vga\.fightfront-[A-Za-z0-9]{6}\.tmp)"))) << during[0];
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(names(), std::vector<std::string>{"screen.vga"});

  // Two writes at once to one target never share a name.
  common::OnePieceFile a, b;
  ASSERT_TRUE(a.open(path("screen.vga")));
  ASSERT_TRUE(b.open(path("screen.vga")));
  EXPECT_EQ(names().size(), 3u);
  a.abandon();
  b.abandon();
  EXPECT_EQ(names(), std::vector<std::string>{"screen.vga"});

  // A name as long as a name may be: shortened in the temporary one.
  const std::string longest(255, 'n');
  ASSERT_TRUE(common::replace_file(path(longest), "x", 1));
  EXPECT_TRUE(fs::exists(path(longest)));
}

TEST_F(OnePiece, SignalHandlerRemovesTheTemporaryFilesOfWritesUnderWay) {
  common::OnePieceFile file;
  ASSERT_TRUE(file.open(path("rec.txt")));
  ASSERT_EQ(names().size(), 1u);
  platform::remove_temporary_files();  // as a signal that ends the run does
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(file.commit());  // its file is gone: nothing is renamed into place
  EXPECT_TRUE(names().empty());
}

}  // namespace
