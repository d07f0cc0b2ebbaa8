// Folders on Windows: the executable's, the user's known folders, absolute
// paths with drives and servers, listing and resolving with '/' and names
// outside ASCII.
#include "folders.h"

// clang-format off
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "fixture_pack.h"

namespace {

namespace fs = std::filesystem;

// An environment variable of the system, UTF-8 with '/' between folders.
std::string system_folder(const wchar_t* variable) {
  wchar_t value[32768];
  const DWORD n = ::GetEnvironmentVariableW(variable, value, 32768);
  // The call returns 0 for an unset or empty variable, and the size needed when the buffer is too
  // small, so in both cases there is no usable text and the result is empty. Callers take empty as
  // "nothing to compare with".
  if (n == 0 || n >= 32768) return {};
  std::string out = fs::path(std::wstring(value, n)).generic_string();
  return out;
}

TEST(Folders, UserFoldersAreTheKnownFoldersOfAppData) {
  const std::string roaming = platform::settings_folder("prog");
  const std::string local = platform::state_folder("prog");
  EXPECT_TRUE(platform::is_absolute(roaming)) << roaming;
  EXPECT_EQ(roaming.find('\\'), std::string::npos) << roaming;
  EXPECT_EQ(platform::data_folder("prog"), roaming + "/data");
  // The system sets APPDATA and LOCALAPPDATA to the same folders.
  if (const std::string appdata = system_folder(L"APPDATA"); !appdata.empty()) {
    EXPECT_EQ(roaming, appdata + "/prog");
  }
  if (const std::string appdata = system_folder(L"LOCALAPPDATA"); !appdata.empty()) {
    EXPECT_EQ(local, appdata + "/prog");
  }
  EXPECT_NE(roaming, local);
}

TEST(Folders, ProgramFolderHoldsTheRunningExecutable) {
  const std::string folder = platform::program_folder();
  EXPECT_TRUE(platform::is_absolute(folder)) << folder;
  EXPECT_TRUE(platform::exists(folder + "/platform_tests.exe")) << folder;
}

TEST(Folders, AbsolutePathsBeginAtARootADriveOrAServer) {
  // Wider than std::filesystem's is_absolute on Windows, which wants both a drive and a root: here
  // a bare root ("/", "\\x") and a drive without a root ("C:x") count too.
  for (const char* path : {"/", "\\x", "C:/x", "c:\\x", "C:x", "\\\\server\\share", "//server/share"})
    EXPECT_TRUE(platform::is_absolute(path)) << path;
  // A drive is exactly one letter before the colon, so a digit ("1:/x") or two letters ("CC:/x")
  // make no drive.
  for (const char* path : {"", "x", "./x", "..\\x", "1:/x", "CC:/x"}) EXPECT_FALSE(platform::is_absolute(path)) << path;
}

TEST(Folders, ListingGivesEveryNameButDotAndDotDotInUtf8) {
  ffprog::TempDir dir;
  const std::string wide = "\xC3\x84rger \xE5\x90\x8D.grh";
  for (const std::string& name : {std::string("pal"), std::string("DATA.DAT"), wide}) {
    std::FILE* f = platform::create_exclusive(dir.file(name), 0600);
    ASSERT_NE(f, nullptr) << name;
    std::fclose(f);
  }
  fs::create_directory(dir.file("sub"));
  // The entry put in beforehand must be gone after the call: a listing replaces what the vector
  // held and does not append to it.
  std::vector<std::string> names = {"left over"};
  ASSERT_TRUE(platform::list_folder(dir.path(), names));
  // The order of a listing is not relied on. Strings compare as unsigned bytes, so upper case
  // comes before lower case and the name starting with byte 0xC3 goes last.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DATA.DAT", "pal", "sub", wide}));
  // An empty folder is a success with no names, unlike the failures below, and a slash at the end
  // of the path is accepted.
  ASSERT_TRUE(platform::list_folder(dir.path() + "/sub/", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(platform::list_folder(dir.file("missing"), names));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(platform::list_folder(dir.file("pal"), names));
  EXPECT_EQ(errno, ENOTDIR);
}

TEST(Folders, RealPathFoldsDotsAndGivesSlashes) {
  ffprog::TempDir dir;
  // Later expectations are built on this resolved form and not on dir.path(), since the temporary
  // folder's own path may be spelled differently once resolved.
  const std::string real = platform::real_path(dir.path());
  ASSERT_FALSE(real.empty());
  EXPECT_TRUE(platform::is_absolute(real)) << real;
  EXPECT_EQ(real.find('\\'), std::string::npos) << real;
  // Searching backwards from position 0 can match only at the very start, so this is a "does not
  // begin with" test.
  EXPECT_EQ(real.rfind("//?/", 0), std::string::npos) << real;  // no prefix of long paths
  fs::create_directory(dir.file("a"));
  ffprog::write_file(dir.file("a/file"), "x");
  EXPECT_EQ(platform::real_path(dir.file("a/../a/./file")), real + "/a/file");
  EXPECT_EQ(platform::real_path(dir.path() + "\\a"), real + "/a");
  // Failure is the empty string with the reason in errno, even when just the last part of the path
  // is missing.
  EXPECT_EQ(platform::real_path(dir.file("a/missing")), "");
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
