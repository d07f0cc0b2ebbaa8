// Files: the exclusive create that nothing planted can receive, replacing by
// rename with the mode kept, reading only regular files without blocking,
// what a path names, and the temporary files a signal removes.
#include "files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "program.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  ffprog::TempDir dir_;
};

unsigned mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777u : ~0u;
}

TEST_F(Files, CreateExclusiveRefusesWhateverIsThereAndNeverFollowsALink) {
  ffprog::write_file(path("plain"), "old");
  fs::create_directory(path("dir"));
  ASSERT_EQ(::symlink(path("plain").c_str(), path("link").c_str()), 0);
  ASSERT_EQ(::symlink(path("planted").c_str(), path("dangling").c_str()), 0);
  for (const char* name : {"plain", "dir", "link", "dangling"}) {
    errno = 0;
    EXPECT_EQ(platform::create_exclusive(path(name), 0600), nullptr) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(ffprog::read_text(path("plain")), "old");
  EXPECT_FALSE(fs::exists(path("planted")));  // nothing made where the link points

  const mode_t mask = ::umask(022);
  std::FILE* f = platform::create_exclusive(path("new"), 0666);
  std::FILE* g = platform::create_exclusive(path("private"), 0600);
  ::umask(mask);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(std::fputs("fresh", f), 1);
  std::fclose(f);
  std::fclose(g);
  EXPECT_EQ(ffprog::read_text(path("new")), "fresh");
  EXPECT_EQ(mode_of(path("new")), 0644u);
  EXPECT_EQ(mode_of(path("private")), 0600u);

  errno = 0;
  EXPECT_EQ(platform::create_exclusive(path("missing/new"), 0600), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Files, RenameOverReplacesInOneStepWithTheModeSet) {
  ffprog::write_file(path("target"), "old");
  ASSERT_EQ(::chmod(path("target").c_str(), 0640), 0);
  std::FILE* f = platform::create_exclusive(path("temp"), 0600);
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  EXPECT_TRUE(platform::set_mode(f, 0640));
  std::fclose(f);
  ASSERT_TRUE(platform::rename_over(path("temp"), path("target")));
  EXPECT_EQ(ffprog::read_text(path("target")), "new");
  EXPECT_EQ(mode_of(path("target")), 0640u);
  EXPECT_FALSE(fs::exists(path("temp")));

  // A link in the target's place is replaced as a link: what it points at stays.
  ffprog::write_file(path("pointed"), "kept");
  ASSERT_EQ(::symlink(path("pointed").c_str(), path("link").c_str()), 0);
  ffprog::write_file(path("temp2"), "over the link");
  ASSERT_TRUE(platform::rename_over(path("temp2"), path("link")));
  EXPECT_FALSE(fs::is_symlink(path("link")));
  EXPECT_EQ(ffprog::read_text(path("link")), "over the link");
  EXPECT_EQ(ffprog::read_text(path("pointed")), "kept");

  // A failure leaves both as they were.
  fs::create_directory(path("dir"));
  ffprog::write_file(path("temp3"), "x");
  EXPECT_FALSE(platform::rename_over(path("temp3"), path("dir")));
  EXPECT_TRUE(fs::is_directory(path("dir")));
  EXPECT_EQ(ffprog::read_text(path("temp3")), "x");

  EXPECT_TRUE(platform::remove_file(path("temp3")));
  EXPECT_FALSE(platform::remove_file(path("temp3")));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Files, OnlyRegularFilesAreReadAndNoneHoldsTheReaderUp) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directory(path("dir"));
  ffprog::write_file(path("plain"), "12345");
  ASSERT_EQ(::symlink(path("plain").c_str(), path("link").c_str()), 0);
  for (const char* name : {"plain", "link"}) {
    std::FILE* g = platform::open_regular_file(path(name).c_str());
    ASSERT_NE(g, nullptr) << name;
    EXPECT_EQ(platform::file_size(g), 5u) << name;
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, g), 5u) << name;
    std::fclose(g);
  }
  for (const std::string& p : {path("fifo"), path("dir"), std::string("/dev/zero")}) {
    errno = 0;
    EXPECT_EQ(platform::open_regular_file(p.c_str()), nullptr) << p;  // and no wait for a writer
    EXPECT_EQ(errno, platform::kNotRegularFile) << p;
  }
  EXPECT_EQ(platform::open_regular_file(path("missing").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(platform::file_size(nullptr), 0u);
}

TEST_F(Files, StatusTellsWhatAPathNames) {
  ffprog::write_file(path("plain"), "x");
  ASSERT_EQ(::chmod(path("plain").c_str(), 0604), 0);
  fs::create_directory(path("dir"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(path("dir").c_str(), path("link").c_str()), 0);
  struct Case {
    const char* name;
    platform::FileType type;
  };
  for (const Case& c : {Case{"plain", platform::FileType::Regular}, Case{"dir", platform::FileType::Directory},
                        Case{"fifo", platform::FileType::Other}, Case{"link", platform::FileType::Link}}) {
    platform::FileStatus st;
    ASSERT_TRUE(platform::link_status(path(c.name), st)) << c.name;
    EXPECT_EQ(st.type, c.type) << c.name;
    EXPECT_TRUE(st.owned) << c.name;
  }
  platform::FileStatus st;
  ASSERT_TRUE(platform::link_status(path("plain"), st));
  EXPECT_EQ(st.mode, 0604u);
  EXPECT_FALSE(platform::link_status(path("missing"), st));
  EXPECT_EQ(errno, ENOENT);
  if (::geteuid() != 0) {  // the root folder is root's
    ASSERT_TRUE(platform::link_status("/", st));
    EXPECT_FALSE(st.owned);
  }

  // Links followed: the link to a folder is a folder.
  EXPECT_TRUE(platform::is_directory(path("link")));
  EXPECT_FALSE(platform::is_directory(path("plain")));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(platform::is_directory(path("missing")));
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_TRUE(platform::exists(path("link")));
  EXPECT_EQ(errno, 0);  // left alone: callers report an earlier error after it
  ASSERT_EQ(::symlink(path("nowhere").c_str(), path("dangling").c_str()), 0);
  EXPECT_FALSE(platform::exists(path("dangling")));
}

// Files below the current directory: created only where nothing is, never
// through a link in a folder's place, and opened again only while the name
// still holds the very file that was made.
TEST_F(Files, BelowTheCurrentDirectoryNoLinkIsFollowedAndNothingReplaced) {
  fs::create_directories(path("real/sub"));
  fs::create_directory(path("outside"));
  ASSERT_EQ(::symlink(path("outside").c_str(), path("real/link").c_str()), 0);
  ffprog::write_file(path("real/taken"), "theirs");
  ASSERT_EQ(::symlink(path("outside/x").c_str(), path("real/dangling").c_str()), 0);
  fftest::CurrentDir here(dir_.path());
  struct Refused {
    const char* relative;
    int error;
  };
  const Refused refused[] = {
      {"real/link/x.vga", ENOTDIR},  // a link in a folder's place (ELOOP on some systems)
      {"real/taken", EEXIST},        // a file of that name
      {"real/dangling", EEXIST},     // a link to nowhere
      {"real/sub", EEXIST},          // a folder
      {"real/none/x.vga", ENOENT},   // a folder that is missing
      {"real/taken/x.vga", ENOTDIR}, {"../x.vga", EINVAL}, {"/tmp/x.vga", EINVAL},
  };
  platform::FileId id;
  for (const Refused& r : refused) {
    errno = 0;
    EXPECT_EQ(platform::create_below(r.relative, 0600, id), nullptr) << r.relative;
    EXPECT_TRUE(errno == r.error || (r.error == ENOTDIR && errno == ELOOP)) << r.relative << ": " << errno;
  }
  EXPECT_TRUE(fs::is_empty(path("outside")));
  EXPECT_EQ(ffprog::read_text(path("real/taken")), "theirs");

  std::FILE* f = platform::create_below("real/sub/shot.vga", 0600, id);
  ASSERT_NE(f, nullptr);
  std::fputs("first", f);
  ASSERT_TRUE(platform::file_id(f, id));
  std::fclose(f);
  f = platform::reopen_below("real/sub/shot.vga", id);
  ASSERT_NE(f, nullptr);
  std::fputs("2nd", f);
  ASSERT_TRUE(platform::file_id(f, id));
  std::fclose(f);
  EXPECT_EQ(ffprog::read_text(path("real/sub/shot.vga")), "2nd");  // emptied first

  // Another file put in its place since: not ours, not opened.
  fs::remove(path("real/sub/shot.vga"));
  ffprog::write_file(path("real/sub/shot.vga"), "planted");
  errno = 0;
  EXPECT_EQ(platform::reopen_below("real/sub/shot.vga", id), nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ffprog::read_text(path("real/sub/shot.vga")), "planted");
}

TEST_F(Files, TrackedTemporaryFilesAreRemovedOnRequestUntilUntracked) {
  int slots[9];
  for (int i = 0; i < 9; ++i) {
    const std::string p = path("t" + std::to_string(i));
    ffprog::write_file(p, "x");
    slots[i] = platform::track_temporary(p);
  }
  for (int i = 0; i < 8; ++i) EXPECT_GE(slots[i], 0) << i;
  EXPECT_EQ(slots[8], -1);  // more at once than the list holds: left out
  platform::untrack_temporary(slots[3]);
  EXPECT_EQ(slots[3], -1);
  EXPECT_EQ(platform::track_temporary(std::string(5000, 'p')), -1);  // longer than any path

  platform::remove_temporary_files();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(fs::exists(path("t" + std::to_string(i))), i == 3 || i == 8) << i;
  for (int& slot : slots) platform::untrack_temporary(slot);
  ffprog::write_file(path("t0"), "x");
  platform::remove_temporary_files();  // nothing tracked now
  EXPECT_TRUE(fs::exists(path("t0")));
}

}  // namespace
