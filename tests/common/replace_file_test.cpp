// Writing in one piece: the temporary file's documented name, what a write
// that is abandoned or cut short by a signal leaves, and reading only
// regular files.
#include "replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
  common::remove_temporary_files();
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(file.commit());  // its file is gone: nothing is renamed into place
  EXPECT_TRUE(names().empty());
}

TEST_F(OnePiece, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directory(path("dir"));
  std::FILE* f = std::fopen(path("plain").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(::symlink(path("plain").c_str(), path("link").c_str()), 0);
  for (const char* name : {"plain", "link"}) {
    std::FILE* g = common::open_regular_file(path(name).c_str());
    EXPECT_NE(g, nullptr) << name;
    if (g != nullptr) std::fclose(g);
  }
  for (const std::string& p : {path("fifo"), path("dir"), std::string("/dev/zero")}) {
    errno = 0;
    EXPECT_EQ(common::open_regular_file(p.c_str()), nullptr) << p;  // and no wait for a writer
    EXPECT_EQ(errno, common::kNotRegularFile) << p;
  }
  EXPECT_EQ(common::open_regular_file(path("missing").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
