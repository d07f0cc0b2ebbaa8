// fightfront-play, the caller, through real runs: the front end and a
// stand-in fight program in turn in the results folder until the scripted
// quit; failures passed on; without a fight program the set-up printed and
// the title again; the results folder it picks.

#include <sys/stat.h>

#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* kDemoKeys = "# no keys: the idle demo\n";
const char* kContestKeys = "5 s\n12 w\n19 s\n30 s\n45 s\n";  // one contestant: exit code 2
const char* kQuitKeys = "10 x\n16 kp2\n30 kp5\n";            // down to quit, accept

void write_script(const std::string& path, const std::string& text) {
  ffprog::write_file(path, text);
  ::chmod(path.c_str(), 0755);
}

class Play : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fight program logs its call, then sets up the front end's next
    // round: the input script next<N>.txt after its N-th call.
    write_script(here_.file("fight.sh"),
                 "#!/bin/sh\n"
                 "contest=no; [ -f Contest.dat ] && contest=yes\n"
                 "echo \"exit=$FIGHTFRONT_EXIT args=$* dir=$(pwd -P) contest=$contest\" >> " +
                     here_.file("fight.log") +
                     "\n"
                     "n=$(wc -l < " +
                     here_.file("fight.log") +
                     ")\n"
                     "cp " +
                     here_.file("next") + "$n.txt " + here_.file("round.txt") +
                     "\n"
                     "exit ${FIGHT_CODE:-0}\n");
  }

  // The caller from the test's folder, with its input script given relative
  // to it; the results in results_ unless `args` says otherwise.
  ffprog::RunResult play(const std::vector<std::string>& args, std::vector<std::string> env = {},
                         const std::string& caller = FIGHTFRONT_PLAY) const {
    std::vector<std::string> argv = {caller};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(),
                {"--data", shared_pack(), "--video", "headless", "--no-sound", "--seed", "3", "--input", "round.txt"});
    ffprog::SpawnOptions sp;
    sp.cwd = here_.path();
    env.push_back("FIGHTFRONT_FIGHT");
    sp.env = env;
    return ffprog::Program::spawn(argv, sp);
  }

  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::string text = ffprog::read_text(here_.file("fight.log")), line;
    for (char c : text) {
      if (c != '\n') {
        line += c;
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
    return lines;
  }

  ffprog::TempDir here_, results_;
};

TEST_F(Play, TwoRoundsWithAFightProgramThenTheScriptedQuit) {
  ffprog::write_file(here_.file("round.txt"), kDemoKeys);
  ffprog::write_file(here_.file("next1.txt"), kContestKeys);
  ffprog::write_file(here_.file("next2.txt"), kQuitKeys);
  const ffprog::RunResult r = play({"--dir", results_.path(), "--fight", "sh " + here_.file("fight.sh")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  const std::string dir = fs::canonical(results_.path()).string();
  const std::string state = results_.file("screen.vga");
  EXPECT_EQ(log(), (std::vector<std::string>{"exit=0 args=" + state + " dir=" + dir + " contest=no",
                                             "exit=2 args=" + state + " dir=" + dir + " contest=yes"}));
  const ffprog::Record rec = ffprog::decode_record(ffprog::read_bytes(state));
  EXPECT_EQ(rec.quit_mark, 1);
}

TEST_F(Play, FailuresEndTheLoopWithTheirCode) {
  struct Case {
    const char* what;
    std::vector<std::string> args, env;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {"fight program",
       {"--fight", "sh " + here_.file("fight.sh")},
       {"FIGHT_CODE=7"},
       7,
       "fightfront-play: the fight program ended with exit code 7\n"},
      {"front end",
       {"--scale", "0"},
       {},
       64,
       "fightfront: --scale '0': expected a number from 1 to 16\n"
       "Try 'fightfront --help' for the options.\n"
       "fightfront-play: fightfront ended with exit code 64\n"},
      {"own option",
       {"--pause", "soon"},
       {},
       64,
       "fightfront-play: --pause 'soon': expected a whole number of seconds\n"
       "Try 'fightfront-play --help' for the options.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ffprog::write_file(here_.file("round.txt"), kDemoKeys);
    ffprog::write_file(here_.file("next1.txt"), kQuitKeys);
    std::vector<std::string> args = {"--dir", results_.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ffprog::RunResult r = play(args, c.env);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(log().size(), c.code == 7 ? 1u : 0u);
    std::remove(here_.file("fight.log").c_str());
  }
}

// A copy of the caller beside the real front end and a stand-in record
// reader, which prints a line, fails on its second call and then stops the
// caller as Ctrl+C would.
TEST_F(Play, WithoutAFightProgramTheSetUpIsPrintedAndTheTitleComesBack) {
  ffprog::TempDir bin;
  fs::copy_file(FIGHTFRONT_PLAY, bin.file("fightfront-play"));
  fs::create_symlink(ffprog::fightfront_binary(), bin.file("fightfront"));
  write_script(bin.file("fightfront-record"),
               "#!/bin/sh\n"
               "echo \"$*\" >> " +
                   here_.file("record.log") +
                   "\n"
                   "n=$(wc -l < " +
                   here_.file("record.log") +
                   ")\n"
                   "echo \"set-up $n\"\n"
                   "[ \"$n\" = 1 ] && exit 0\n"
                   "kill -TERM $PPID\n"
                   "exit 1\n");
  ffprog::write_file(here_.file("round.txt"), kDemoKeys);
  const ffprog::RunResult r = play({"--dir", results_.path(), "--pause", "0"}, {}, bin.file("fightfront-play"));
  EXPECT_EQ(r.exit_code, 128 + SIGTERM);
  EXPECT_EQ(r.out, "set-up 1\nset-up 2\n");
  EXPECT_EQ(r.err, "fightfront-play: warning: " + bin.file("fightfront-record") +
                       " --text could not print the match set-up\n");
  const std::string call = "--text " + results_.file("screen.vga") + "\n";
  EXPECT_EQ(ffprog::read_text(here_.file("record.log")), call + call);
}

TEST_F(Play, ResultsFolderDefaultsToTheUsersStateFolder) {
  ffprog::TempDir home;
  struct Case {
    std::vector<std::string> env;
    std::string state;
  };
  const Case cases[] = {
      {{"XDG_STATE_HOME=" + home.file("xdg"), "HOME=" + home.path()}, home.file("xdg/fightfront/screen.vga")},
      {{"XDG_STATE_HOME", "HOME=" + home.path()}, home.file(".local/state/fightfront/screen.vga")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ffprog::write_file(here_.file("round.txt"), kQuitKeys);
    const ffprog::RunResult r = play({}, c.env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ffprog::read_bytes(c.state).size(), static_cast<size_t>(ffprog::kStateBytes));
  }
}

}  // namespace
