// Where the real program finds its data without --data, and where its
// results go: FIGHTFRONT_DATA, a DOS-style game folder (the current
// directory holding "pal"), the user's pack, the pack installed beside the
// program; the places tried when there is none.

#include <sys/stat.h>

#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

// A copy of the program in PREFIX/bin, so that the places beside it can be
// set up: PREFIX/share/fightfront and PREFIX/bin/data.
class DataSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(prefix_.file("bin"));
    fs::copy_file(ffprog::fightfront_binary(), program());
  }
  std::string program() const { return prefix_.file("bin/fightfront"); }

  // The places in the order they are searched, each with the environment
  // that names it.
  struct Place {
    const char* what;
    std::string dir;
  };
  std::vector<Place> places() const {
    return {{"FIGHTFRONT_DATA", env_.file("pack")},
            {"the current directory", prog_.dir()},
            {"XDG_DATA_HOME", xdg_.file("fightfront")},
            {"the installed pack", prefix_.file("share/fightfront")},
            {"data beside the program", prefix_.file("bin/data")}};
  }

  // The copied program in the work directory, without --data, stopped at
  // tick 10; `script` empty: no input script.
  ffprog::RunResult run(const std::string& script, const std::vector<std::string>& env) const {
    std::vector<std::string> args = {program(), "--video", "headless",    "--no-sound",
                                     "--seed",  "3",       "--max-ticks", "10"};
    if (!script.empty()) {
      ffprog::write_file(prog_.path("input.txt"), script);
      args.insert(args.end(), {"--input", "input.txt"});
    } else {
      args.insert(args.end(), {"--clock", "virtual"});
    }
    ffprog::SpawnOptions sp;
    sp.cwd = prog_.dir();
    sp.env = env;
    return ffprog::Program::spawn(args, sp);
  }

  ffprog::TempDir prefix_, home_, xdg_, env_;
  ffprog::Program prog_;
};

// The pack sits in place k; every later place holds a "pal" and nothing else,
// so a run that took one of those could not load its title picture.
TEST_F(DataSearch, FirstPlaceHoldingThePaletteIsTheDataDirectory) {
  const std::vector<Place> p = places();
  for (size_t k = 0; k < p.size(); ++k) {
    SCOPED_TRACE(p[k].what);
    for (const Place& q : p) {
      if (q.dir != prog_.dir()) fs::remove_all(q.dir);
      fs::create_directories(q.dir);
    }
    for (const auto& e : fs::directory_iterator(prog_.dir())) fs::remove_all(e.path());
    ffprog::write_fixture_pack(p[k].dir);
    if (p[k].dir == prog_.dir()) fs::rename(prog_.path("pal"), prog_.path("PAL"));  // as on a DOS disk
    for (size_t j = k + 1; j < p.size(); ++j) ffprog::write_file(p[j].dir + "/pal", std::string(768, '\0'));

    std::vector<std::string> env = {"HOME=" + home_.path(), "XDG_DATA_HOME=" + xdg_.path()};
    env.push_back(k == 0 ? "FIGHTFRONT_DATA=" + p[0].dir : "FIGHTFRONT_DATA");
    const ffprog::RunResult r = run("4 snap menu.vga\n", env);
    EXPECT_EQ(r.exit_code, 6) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    // Results in the current directory, whichever the data directory.
    EXPECT_TRUE(filled(ffprog::read_bytes(prog_.path("menu.vga")), 60, 20, 200, 40, fx::kTitle));
    EXPECT_EQ(ffprog::read_bytes(prog_.path("screen.vga")).size(), static_cast<size_t>(ffprog::kStateBytes));
    if (p[k].dir != prog_.dir()) {
      EXPECT_FALSE(fs::exists(p[k].dir + "/screen.vga"));
    }
  }
}

TEST_F(DataSearch, UserPackDefaultsToTheHomeFolderWithoutXdgDataHome) {
  fs::create_directories(home_.file(".local/share/fightfront"));
  fs::create_directories(prefix_.file("bin/data"));
  ffprog::write_fixture_pack(home_.file(".local/share/fightfront"));
  ffprog::write_file(prefix_.file("bin/data/pal"), std::string(768, '\0'));  // later: must not be taken
  for (const char* xdg : {"XDG_DATA_HOME", "XDG_DATA_HOME=relative/not/used"}) {
    SCOPED_TRACE(xdg);
    fs::remove(prog_.path("menu.vga"));  // a snapshot never replaces a file
    const ffprog::RunResult r = run("4 snap menu.vga\n", {"HOME=" + home_.path(), xdg, "FIGHTFRONT_DATA"});
    EXPECT_EQ(r.exit_code, 6) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(filled(ffprog::read_bytes(prog_.path("menu.vga")), 60, 20, 200, 40, fx::kTitle));
  }
}

TEST_F(DataSearch, NoPackAnywhereListsThePlacesTriedAndEndsWithExitCode4) {
  const ffprog::RunResult r = run("", {"HOME=" + home_.path(), "XDG_DATA_HOME=" + xdg_.path(), "FIGHTFRONT_DATA"});
  EXPECT_EQ(r.exit_code, 4);
  const std::string prefix = fs::canonical(prefix_.path()).string();
  EXPECT_EQ(r.err,
            "fightfront: no data pack found: none of these folders holds the palette file \"pal\":\n"
            "  the current directory, " +
                fs::canonical(prog_.dir()).string() +
                "\n"
                "  " +
                xdg_.path() +
                "/fightfront\n"
                "  " +
                prefix +
                "/share/fightfront\n"
                "  " +
                prefix +
                "/bin/data\n"
                "Give the folder of a data pack with --data DIR or FIGHTFRONT_DATA.\n");
  EXPECT_FALSE(fs::exists(prog_.path("screen.vga")));  // nothing was started
}

TEST_F(DataSearch, DataFolderThatIsNoFolderIsNamed) {
  struct Case {
    std::vector<std::string> args, env;
    int code;
    std::string message;
  };
  const std::string missing = env_.file("missing");
  const Case cases[] = {
      {{"--data", missing}, {}, 64, "fightfront: --data " + missing + ": No such file or directory\n"},
      {{},
       {"FIGHTFRONT_DATA=" + missing},
       4,
       "fightfront: FIGHTFRONT_DATA=" + missing + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {program(), "--video", "headless", "--no-sound", "--clock", "virtual"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ffprog::SpawnOptions sp;
    sp.cwd = prog_.dir();
    sp.env = c.env;
    const ffprog::RunResult r = ffprog::Program::spawn(args, sp);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.message);
  }
}

}  // namespace
