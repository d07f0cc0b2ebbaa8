// The settings file through the real program: --print-config, the user's
// file found through XDG_CONFIG_HOME, a bad file stopping the run before
// anything starts, and input scripts untouched by key bindings.
#include "program_fixture.h"

namespace {

// Each call gets its own Program with seed 1 and the shared pack, so runs share no state except
// the files a test passes by path. The cap of 50 ticks keeps a run short if it goes on to start
// the game when it should have stopped.
ffprog::RunResult run(const std::vector<std::string>& extra, const std::vector<std::string>& env = {}) {
  ffprog::Program prog;
  ffprog::RunOptions opt = run_options(shared_pack(), 1);
  opt.extra = extra;
  opt.env = env;
  opt.max_ticks = 50;
  return prog.run(opt);
}

TEST(SettingsFile, PrintConfigWritesTheSettingsInForceAsAFileThatReadsBack) {
  ffprog::TempDir dir;
  const ffprog::RunResult plain = run({"--print-config"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_TRUE(plain.state.empty()) << "nothing is started";
  // rfind with position 0 can match only at the very start, so this is a starts-with test.
  EXPECT_EQ(plain.out.rfind("# fightfront settings", 0), 0u);
  // The newline on each side forces a whole-line match: "scale = 0" can't be found inside "scale =
  // 05" or after a longer name.
  EXPECT_NE(plain.out.find("\nscale = 0\n"), std::string::npos);

  const ffprog::RunResult given = run({"--scale", "4", "--scaling=fit", "--fullscreen", "--print-config"});
  ASSERT_EQ(given.exit_code, 0) << given.err;
  // No option above touches sound; enabled = false is expected because run() leaves opt.sound
  // unset.
  for (const char* line : {"\nscale = 4\n", "\nscaling = \"fit\"\n", "\nfullscreen = true\n", "\nenabled = false\n"})
    EXPECT_NE(given.out.find(line), std::string::npos) << line;

  // Saved and read back, it is the same settings.
  ffprog::write_file(dir.file("saved.conf"), given.out);
  // Scale, scaling and fullscreen are left off this command line, so their values can come only
  // from the saved file.
  const ffprog::RunResult again = run({"--config", dir.file("saved.conf"), "--print-config"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.out, given.out);

  // The other form of each true/false option undoes the file's.
  const ffprog::RunResult undone = run({"--config", dir.file("saved.conf"), "--windowed", "--sound", "--print-config"});
  ASSERT_EQ(undone.exit_code, 0) << undone.err;
  // Scale has no option here and keeps the file's 4, while fullscreen goes from true to false and
  // enabled from false to true.
  for (const char* line : {"\nscale = 4\n", "\nfullscreen = false\n", "\nenabled = true\n"})
    EXPECT_NE(undone.out.find(line), std::string::npos) << line;
}

TEST(SettingsFile, UsersFileIsReadFromTheConfigHome) {
  ffprog::TempDir home;
  std::filesystem::create_directories(home.file("fightfront"));
  ffprog::write_file(home.file("fightfront/fightfront.conf"), std::string("[sound]\nvolume = 42\n"));
  // No --config is given, so the 42 has to arrive through the environment variable.
  const ffprog::RunResult r = run({"--print-config"}, {"XDG_CONFIG_HOME=" + home.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\nvolume = 42\n"), std::string::npos);
}

TEST(SettingsFile, BadFileOrOptionEndsWith64BeforeAnythingStarts) {
  ffprog::TempDir dir;
  ffprog::write_file(dir.file("bad.conf"),
                     std::string("[keys.player1]\nup = [\"Q\"]\n\n[keys.player2]\nup = [\"Q\"]\n"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--config", dir.file("bad.conf")},
       "fightfront: " + dir.file("bad.conf") +
           ":5: the key \"Q\" is bound twice: to keys.player2.up and, on line 2, to keys.player1.up\n"},
      {{"--config", dir.file("missing.conf")},
       "fightfront: " + dir.file("missing.conf") + ": cannot read the settings file: No such file or directory\n"},
      {{"--scaling", "stretch"},
       "fightfront: --scaling 'stretch': expected integer or fit\nTry 'fightfront --help' for the options.\n"},
  };
  for (const Case& c : cases) {
    const ffprog::RunResult r = run(c.args);
    EXPECT_EQ(r.exit_code, 64);
    // The whole of stderr is compared, so any extra warning fails the case too.
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(r.state.empty()) << "a state file was written";
  }
}

TEST(SettingsFile, KeyBindingsLeaveInputScriptsAlone) {
  // Scripts and recordings speak PC keys: a file that moves every key
  // elsewhere changes nothing in a scripted run.
  ffprog::TempDir dir;
  // If scripts went through these bindings, the "s" at tick 20 would become player 2's action and
  // the "enter" at tick 40 player 1's.
  ffprog::write_file(dir.file("moved.conf"),
                     std::string("[keys]\nenter = [\"Space\"]\n[keys.player1]\naction = [\"Return\"]\n"
                                 "[keys.player2]\naction = [\"S\"]\nsecond_action = [\"K\"]\n"
                                 "[window]\nscale = 2\n[sound]\nvolume = 10\n"));
  const std::string script = "20 s\n40 enter\n60 s\n80 k\n100 d\n120 s\n140 k\n";
  ffprog::Program a, b;
  ffprog::RunOptions opt = run_options(shared_pack(), 9, script);
  opt.max_ticks = 400;
  const ffprog::RunResult plain = a.run(opt);
  // Only the extra options change between the runs; seed, script and tick limit stay the same, so
  // a difference in state comes from the file.
  opt.extra = {"--config", dir.file("moved.conf")};
  const ffprog::RunResult moved = b.run(opt);
  // Without this check two empty states would compare equal and the test would pass on nothing.
  ASSERT_TRUE(ffprog::State{plain.state}.valid()) << plain.err;
  EXPECT_EQ(moved.exit_code, plain.exit_code) << moved.err;
  EXPECT_TRUE(moved.state == plain.state);
}

}  // namespace
