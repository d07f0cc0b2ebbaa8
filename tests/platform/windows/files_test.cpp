// Files on Windows: what a Windows user would otherwise meet — a rename that
// does not replace, line ends rewritten, an open file that cannot be removed,
// names outside ASCII — and the exclusive create, the regular-file reads and
// the writes below the current directory of the POSIX tests, with what this
// system has in place of links and FIFOs (junctions and symbolic links where
// they can be made, named pipes, devices).
#include "files.h"

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fixture_pack.h"
#include "folders.h"

namespace {

namespace fs = std::filesystem;

// A name no code page but UTF-8 holds: Latin, Greek, CJK and an emoji.
const std::string kWide =
    "\xC3\x9C"
    "ber \xCE\xB1\xCE\xB2 \xE5\x90\x8D\xE5\x89\x8D \xF0\x9F\x8E\xAE";

fs::path utf8_path(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

class Files : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.file(name); }
  // The test's own files through the wide calls, as a user's files are.
  static fs::path wide(const std::string& utf8) { return utf8_path(utf8); }
  ffprog::TempDir dir_;
};

// A symbolic link made by the system; false where this system or its user
// may not make one (Wine 8 says it made it, and has not).
bool make_link(const std::string& target, const std::string& link, bool folder) {
  std::error_code ec;
  if (folder)
    fs::create_directory_symlink(utf8_path(target), utf8_path(link), ec);
  else
    fs::create_symlink(utf8_path(target), utf8_path(link), ec);
  return !ec && fs::is_symlink(fs::symlink_status(utf8_path(link), ec));
}

TEST_F(Files, RenameOverReplacesAnExistingFile) {
  // msvcrt's rename refuses an existing target: every run after the first
  // would fail to write its state file.
  ffprog::write_file(path("target"), "old");
  std::FILE* f = platform::create_exclusive(path("temp"), 0600);
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  EXPECT_TRUE(platform::set_mode(f, 0640));  // no such bits here: nothing to do
  std::fclose(f);
  ASSERT_TRUE(platform::rename_over(path("temp"), path("target")));
  EXPECT_EQ(ffprog::read_text(path("target")), "new");
  EXPECT_FALSE(fs::exists(path("temp")));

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

TEST_F(Files, EveryFileIsWrittenAndReadInBinary) {
  std::FILE* f = platform::create_exclusive(path("made"), 0600);
  ASSERT_NE(f, nullptr);
  std::fputs(
      "a\nb\x1A"
      "c",
      f);
  std::fclose(f);
  EXPECT_EQ(ffprog::read_text(path("made")),
            "a\nb\x1A"
            "c");
  f = platform::open_file(path("opened"), "w");  // no "b": binary all the same
  ASSERT_NE(f, nullptr);
  std::fputs("\n\n", f);
  std::fclose(f);
  EXPECT_EQ(fs::file_size(path("opened")), 2u);

  ffprog::write_file(path("crlf"), std::string("x\r\ny\x1Az"));
  f = platform::open_regular_file(path("crlf").c_str());
  ASSERT_NE(f, nullptr);
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, f), 6u);  // neither "\r\n" folded nor 1Ah taken as the end
  EXPECT_EQ(platform::file_size(f), 6u);
  std::fclose(f);
}

TEST_F(Files, CreateExclusiveRefusesWhateverIsThere) {
  ffprog::write_file(path("plain"), "old");
  fs::create_directory(path("dir"));
  for (const char* name : {"plain", "dir"}) {
    errno = 0;
    EXPECT_EQ(platform::create_exclusive(path(name), 0600), nullptr) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(ffprog::read_text(path("plain")), "old");
  errno = 0;
  EXPECT_EQ(platform::create_exclusive(path("missing/new"), 0600), nullptr);
  EXPECT_EQ(errno, ENOENT);
  if (!make_link(path("planted"), path("dangling"), false)) GTEST_SKIP() << "no symbolic links here";
  EXPECT_EQ(platform::create_exclusive(path("dangling"), 0600), nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(fs::exists(path("planted")));  // nothing made where the link points
}

TEST_F(Files, AFileBeingWrittenCanBeRemovedByAQuitRequest) {
  // The signal-time clean-up runs while the write is under way.
  const std::string temp = path("result.fightfront-abcdef.tmp");
  std::FILE* f = platform::create_exclusive(temp, 0600);
  ASSERT_NE(f, nullptr);
  std::fputs("part", f);
  int slot = platform::track_temporary(temp);
  ASSERT_GE(slot, 0);
  platform::remove_temporary_files();
  std::fclose(f);
  EXPECT_FALSE(fs::exists(temp));
  platform::untrack_temporary(slot);
}

TEST_F(Files, NamesOutsideAsciiReachTheSystem) {
  const std::string name = path(kWide + ".vga");
  std::FILE* f = platform::create_exclusive(name, 0600);
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  std::fclose(f);
  EXPECT_TRUE(fs::exists(wide(name)));  // the very name, not one of a code page
  EXPECT_TRUE(platform::exists(name));
  platform::FileStatus st;
  ASSERT_TRUE(platform::link_status(name, st));
  EXPECT_EQ(st.type, platform::FileType::Regular);
  ASSERT_TRUE(platform::rename_over(name, path(kWide + " 2.vga")));
  EXPECT_TRUE(fs::exists(wide(path(kWide + " 2.vga"))));
  f = platform::open_regular_file(path(kWide + " 2.vga").c_str());
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(platform::remove_file(path(kWide + " 2.vga")));
}

TEST_F(Files, OnlyRegularFilesAreReadAndNoneHoldsTheReaderUp) {
  fs::create_directory(path("dir"));
  ffprog::write_file(path("plain"), "12345");
  std::FILE* g = platform::open_regular_file(path("plain").c_str());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(platform::file_size(g), 5u);
  std::fclose(g);
  // A named pipe with a server waiting: its client end opens at once, and
  // is refused before anything is read.
  const std::wstring pipe_name = L"\\\\.\\pipe\\fightfront-test-" + std::to_wstring(::GetCurrentProcessId());
  HANDLE server = ::CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const std::string pipe = "\\\\.\\pipe\\fightfront-test-" + std::to_string(::GetCurrentProcessId());
  for (const std::string& p : {path("dir"), std::string("NUL"), pipe}) {
    errno = 0;
    EXPECT_EQ(platform::open_regular_file(p.c_str()), nullptr) << p;
    EXPECT_EQ(errno, platform::kNotRegularFile) << p;
  }
  ::CloseHandle(server);
  EXPECT_EQ(platform::open_regular_file(path("missing").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(platform::file_size(nullptr), 0u);
}

TEST_F(Files, StatusTellsWhatAPathNames) {
  ffprog::write_file(path("plain"), "x");
  fs::create_directory(path("dir"));
  struct Case {
    std::string path;
    platform::FileType type;
  };
  for (const Case& c : {Case{path("plain"), platform::FileType::Regular},
                        Case{path("dir"), platform::FileType::Directory}, Case{"NUL", platform::FileType::Other}}) {
    platform::FileStatus st;
    ASSERT_TRUE(platform::link_status(c.path, st)) << c.path;
    EXPECT_EQ(st.type, c.type) << c.path;
  }
  platform::FileStatus st;
  ASSERT_TRUE(platform::link_status(path("plain"), st));
  EXPECT_TRUE(st.owned);
  EXPECT_FALSE(platform::link_status(path("missing"), st));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(platform::is_directory(path("dir")));
  EXPECT_FALSE(platform::is_directory(path("plain")));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(platform::is_directory(path("missing")));
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_TRUE(platform::exists(path("dir")));
  EXPECT_EQ(errno, 0);
  if (!make_link(path("dir"), path("link"), true)) GTEST_SKIP() << "no symbolic links here";
  ASSERT_TRUE(platform::link_status(path("link"), st));
  EXPECT_EQ(st.type, platform::FileType::Link);
  EXPECT_TRUE(platform::is_directory(path("link")));
}

TEST_F(Files, BelowTheCurrentDirectoryNothingIsReplacedAndNoDriveOrStreamIsNamed) {
  fs::create_directories(path("real/sub"));
  ffprog::write_file(path("real/taken"), "theirs");
  fftest::CurrentDir here(dir_.path());
  struct Refused {
    const char* relative;
    int error;
  };
  const Refused refused[] = {
      {"real/taken", EEXIST},        {"real/sub", EEXIST},  {"real/none/x.vga", ENOENT}, {"real/taken/x.vga", ENOTDIR},
      {"../x.vga", EINVAL},          {"/x.vga", EINVAL},    {"C:/x.vga", EINVAL},        {"real\\x.vga", EINVAL},
      {"real/taken:stream", EINVAL}, {"..\\x.vga", EINVAL},
  };
  platform::FileId id;
  for (const Refused& r : refused) {
    errno = 0;
    EXPECT_EQ(platform::create_below(r.relative, 0600, id), nullptr) << r.relative;
    EXPECT_EQ(errno, r.error) << r.relative;
  }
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

  fs::remove(path("real/sub/shot.vga"));
  ffprog::write_file(path("real/sub/shot.vga"), "planted");
  errno = 0;
  EXPECT_EQ(platform::reopen_below("real/sub/shot.vga", id), nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ffprog::read_text(path("real/sub/shot.vga")), "planted");

  if (!make_link(path("real/sub"), path("real/link"), true)) GTEST_SKIP() << "no symbolic links here";
  errno = 0;
  EXPECT_EQ(platform::create_below("real/link/x.vga", 0600, id), nullptr);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(fs::exists(path("real/sub/x.vga")));
}

TEST(RelativeBelow, OnlyNamesBelowTheCurrentFolderWithSlashes) {
  for (const char* ok : {"a.png", "shots/a.png", "./a.png", "a..b/c"})
    EXPECT_TRUE(platform::below_current_folder(ok)) << ok;
  for (const char* bad : {"", "/a.png", "../a.png", "a/../../b", "C:/a.png", "C:a.png", "a\\b.png", "a.png:x",
                          "\\\\server\\share\\a.png"})
    EXPECT_FALSE(platform::below_current_folder(bad)) << bad;
}

}  // namespace
