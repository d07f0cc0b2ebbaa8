// Folders: the user's folders from the XDG variables, the program's own
// folder, listing a folder and resolving a path.
#include "folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program.h"

namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt, removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The value is copied because a later setenv may invalidate the pointer getenv returned. An
    // unset variable leaves old_ empty, which stays distinct from one set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Puts back the saved value, or removes the variable if it was unset before, so an early return
  // from a test still restores the environment.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would restore the variable a second time, possibly after a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Folders, UserFoldersFollowTheXdgVariablesElseHome) {
  struct Kind {
    const char* variable;
    std::string (*folder)(const std::string&);
    const char* in_home;
  };
  const Kind kinds[] = {{"XDG_CONFIG_HOME", platform::settings_folder, "/home/u/.config"},
                        {"XDG_DATA_HOME", platform::data_folder, "/home/u/.local/share"},
                        {"XDG_STATE_HOME", platform::state_folder, "/home/u/.local/state"}};
  enum class From { Variable, Home, Nowhere };
  struct Case {
    std::optional<std::string> variable, home;
    From from;
  };
  // Each row runs against all three folder functions. An empty variable counts as unset, for XDG
  // and HOME alike.
  const Case cases[] = {
      {"/xdg/here", "/home/u", From::Variable},
      {std::nullopt, "/home/u", From::Home},
      {"", "/home/u", From::Home},
      {"relative/xdg", "/home/u", From::Home},  // not absolute: ignored, as the XDG rules say
      {"/xdg/here", std::nullopt, From::Variable},
      {std::nullopt, std::nullopt, From::Nowhere},
      {std::nullopt, "", From::Nowhere},
  };
  for (const Kind& k : kinds) {
    for (const Case& c : cases) {
      // Both guards end with the iteration, so no row sees the values of the one before.
      ScopedEnv variable(k.variable, c.variable);
      ScopedEnv home("HOME", c.home);
      // With XDG_CONFIG_HOME unset and HOME=/home/u this gives "/home/u/.config/prog"; with
      // neither usable, an empty string. A row marked Variable must hold a value, as it is
      // dereferenced here.
      const std::string want = c.from == From::Variable ? *c.variable + "/prog"
                               : c.from == From::Home   ? std::string(k.in_home) + "/prog"
                                                        : "";
      EXPECT_EQ(k.folder("prog"), want) << k.variable << "=" << c.variable.value_or("(unset)")
                                        << " HOME=" << c.home.value_or("(unset)");
    }
  }
  // A trailing slash in HOME must not be doubled in the result.
  ScopedEnv home("HOME", "/home/u/");
  ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(platform::data_folder("prog"), "/home/u/.local/share/prog");
}

TEST(Folders, AbsolutePathsBeginAtTheRoot) {
  for (const char* path : {"/", "/tmp/x", "//server"}) EXPECT_TRUE(platform::is_absolute(path)) << path;
  for (const char* path : {"", "x", "./x", "../x", "C:/x", "C:x"}) EXPECT_FALSE(platform::is_absolute(path)) << path;
}

TEST(Folders, ProgramFolderHoldsTheRunningExecutable) {
  // canonical() resolves links in the expected path, so program_folder() has to give the resolved
  // folder too.
  EXPECT_EQ(fs::path(platform::program_folder()), fs::canonical(PLATFORM_TESTS_DIR));
}

TEST(Folders, ListingGivesEveryNameButDotAndDotDot) {
  ffprog::TempDir dir;
  for (const char* name : {"pal", "DATA.DAT", ".hidden"}) ffprog::write_file(dir.file(name), "x");
  fs::create_directory(dir.file("sub"));
  // The old entry must be gone afterwards: the list is replaced, not appended to.
  std::vector<std::string> names = {"left over"};
  ASSERT_TRUE(platform::list_folder(dir.path(), names));
  // Folder order is up to the file system; sorting by bytes puts "." before capitals and capitals
  // before small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "DATA.DAT", "pal", "sub"}));
  ASSERT_TRUE(platform::list_folder(dir.path() + "/sub/", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(platform::list_folder(dir.file("missing"), names));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(platform::list_folder(dir.file("pal"), names));
  EXPECT_EQ(errno, ENOTDIR);
}

TEST(Folders, RealPathFollowsLinksAndFoldsDots) {
  ffprog::TempDir dir;
  // The temporary folder may itself lie behind a link, so expected paths start from its resolved
  // form.
  const std::string real = fs::canonical(dir.path()).string();
  fs::create_directory(dir.file("a"));
  ffprog::write_file(dir.file("a/file"), "x");
  ASSERT_EQ(::symlink(dir.file("a").c_str(), dir.file("link").c_str()), 0);
  // "link" leads to "a", ".." goes back up to the temporary folder, and "a/./file" folds to
  // "a/file".
  EXPECT_EQ(platform::real_path(dir.file("link/../a/./file")), real + "/a/file");
  EXPECT_EQ(platform::real_path(dir.file("link")), real + "/a");
  EXPECT_EQ(platform::real_path(dir.file("a/missing")), "");
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
