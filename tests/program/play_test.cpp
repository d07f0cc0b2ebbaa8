// fightfront-play, the caller, through real runs: the real front end
// (headless, scripts) and stand-in fight and preview programs in turn in the
// results folder until the scripted quit; failures passed on; the fight
// command checked before anything is played; the results folder it picks,
// refuses and locks; the data pack it hands on; and the quit signals, from a
// pseudo-terminal's Ctrl+C or sent to the caller, at every stage: one quit
// for whatever runs, the state file complete, no process of the session left.

#include <pty.h>
#include <sys/stat.h>

#include <set>
#include <thread>

#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* kDemoKeys = "# no keys: the idle demo\n";
const char* kContestKeys = "5 s\n12 w\n19 s\n30 s\n45 s\n";  // one contestant: exit code 2
const char* kQuitKeys = "10 x\n16 kp2\n30 kp5\n";            // down to quit, accept
// On the real clock, a snapshot once the title is up: the front end is
// running, its signal handling in place.
const char* kReadyKeys = "3 snap ready.vga\n";

void write_script(const std::string& path, const std::string& text) {
  ffprog::write_file(path, text);
  ::chmod(path.c_str(), 0755);
}

// Empties a folder of the test's.
void clear(const ffprog::TempDir& dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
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

// The processes of a session, from /proc: pid and name.
std::vector<std::string> session_members(pid_t session) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Read with stdio: a process may end while it is read.
    std::string stat;
    if (std::FILE* f = std::fopen((e.path().string() + "/stat").c_str(), "r")) {
      char buf[512];
      const size_t n = std::fread(buf, 1, sizeof buf, f);
      stat.assign(buf, n);
      std::fclose(f);
    }
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0, pgrp = 0, sid = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d %d", &state, &ppid, &pgrp, &sid) == 4 && sid == session)
      found.push_back(name + " " + stat.substr(0, close + 1));
  }
  return found;
}

// The caller on a pseudo-terminal of its own, as from a terminal's shell:
// the session's leader, its process group the terminal's foreground.
class OnTerminal {
 public:
  OnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& cwd) {
    std::vector<std::string> envs = ffprog::Program::environment(env);
    std::vector<char*> envp, argv;
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~OnTerminal() {
    if (pid_ > 0 && code_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    // What a failed case left running.
    for (const std::string& member : session_members(pid_)) ::kill(std::atoi(member.c_str()), SIGKILL);
    if (master_ >= 0) ::close(master_);
  }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;

  pid_t pid() const { return pid_; }
  void type(const std::string& keys) const {
    if (::write(master_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "cannot type on the terminal";
  }
  // Reads the terminal until `file` exists (true) or `ms` passed; a `file`
  // starting with "text:" waits for the rest on the terminal.
  bool wait_for_file(const std::string& file, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const bool text = file.rfind("text:", 0) == 0;
    while (text ? out_.find(file.substr(5)) == std::string::npos : !ffprog::file_exists(file)) {
      if (std::chrono::steady_clock::now() > deadline || ended()) return false;
      drain(10);
    }
    return true;
  }
  // Waits for the caller's end, at most `ms`; its exit code (128 + n when
  // ended by signal n), -1 when it did not end.
  int wait(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ended() && std::chrono::steady_clock::now() < deadline) drain(10);
    drain(0);
    return code_;
  }
  const std::string& output() const { return out_; }

 private:
  bool ended() {
    int status = 0;
    if (code_ < 0 && ::waitpid(pid_, &status, WNOHANG) == pid_)
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return code_ >= 0;
  }
  // Reads what the terminal shows, waiting at most `ms` for it.
  void drain(int ms) {
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {  // EIO: nobody holds the terminal any more
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
      }
      out_.append(buf, static_cast<size_t>(n));
      ms = 0;
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int code_ = -1;
  std::string out_;
};

class Play : public ::testing::Test {
 protected:
  // A program standing in for the fight program or the preview. Its N-th
  // call logs a line and does the N-th word of STAND_IN_ACTIONS (default:
  // next): "next" sets up the front end's next round (next<N>.txt becomes
  // the input script round.txt) and ends with 0; "exit:C" ends with C;
  // "wait" waits for a signal, logs it and every other one that comes in
  // the second after it, then ends by it; "ignore" ignores the quit signals.
  // Its group's leader's id goes in <name>.group.
  std::string stand_in(const std::string& path, const std::string& name) const {
    const std::string log = here_.file(name + ".log");
    write_script(path,
                 "#!/bin/sh\n"
                 "here=" +
                     here_.path() +
                     "\n"
                     "log=" +
                     log +
                     "\n"
                     "n=$(($(cat \"$here/" +
                     name +
                     ".calls\" 2>/dev/null || echo 0) + 1))\n"
                     "echo $n > \"$here/" +
                     name +
                     ".calls\"\n"
                     "contest=no; [ -f Contest.dat ] && contest=yes\n"
                     "args=\"$*\"\n"
                     "set -- $(cat /proc/$$/stat)\n"
                     "terminal=background; [ \"$5\" = \"$8\" ] && terminal=foreground\n"
                     "echo $5 > \"$here/" +
                     name +
                     ".group\"\n"
                     "echo \"args=$args exit=${FIGHTFRONT_EXIT-none} dir=$(pwd -P) contest=$contest "
                     "terminal=$terminal\" >> \"$log\"\n"
                     "set -- ${STAND_IN_ACTIONS-}\n"
                     "eval \"action=\\${$n:-next}\"\n"
                     "case $action in\n"
                     "  next) [ -f \"$here/next$n.txt\" ] && cp \"$here/next$n.txt\" \"$here/round.txt\"; exit 0 ;;\n"
                     "  exit:*) exit ${action#exit:} ;;\n"
                     "  ignore) trap '' INT TERM HUP; echo > \"$here/" +
                     name +
                     ".ready\"\n"
                     "    while :; do sleep 1; done ;;\n"
                     "esac\n"
                     "got=\n"
                     "for s in INT TERM HUP; do trap \"got=$s; echo signal=$s >> '$log'\" $s; done\n"
                     "sleep 60 &\n"
                     "echo > \"$here/" +
                     name +
                     ".ready\"\n"
                     "wait $!\n"
                     "sleep 1 & wait $!\n"
                     "[ -n \"$got\" ] || exit 1\n"
                     "trap - INT TERM HUP\n"
                     "kill -s $got $$\n");
    return log;
  }

  // A folder holding a copy of the caller, the real front end (or `front`:
  // "stand-in", the stand-in logging as "front", else a script's text) and,
  // unless `preview` is false, a stand-in preview: the caller finds them
  // beside itself.
  std::string bin(const ffprog::TempDir& dir, bool preview = true, const std::string& front = "") const {
    fs::copy_file(FIGHTFRONT_PLAY, dir.file("fightfront-play"), fs::copy_options::overwrite_existing);
    if (front.empty())
      fs::create_symlink(ffprog::fightfront_binary(), dir.file("fightfront"));
    else if (front == "stand-in")
      stand_in(dir.file("fightfront"), "front");
    else
      write_script(dir.file("fightfront"), front);
    if (preview) stand_in(dir.file("fightfront-preview"), "preview");
    return dir.file("fightfront-play");
  }

  // The caller's command line from the test's folder, with the input script
  // round.txt given relative to it.
  std::vector<std::string> command(const std::string& caller, const std::vector<std::string>& args,
                                   const std::vector<std::string>& front = {"--seed", "3"}) const {
    std::vector<std::string> argv = {caller};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--data", shared_pack(), "--video", "headless", "--no-sound", "--input", "round.txt"});
    argv.insert(argv.end(), front.begin(), front.end());
    return argv;
  }

  std::vector<std::string> environment(std::vector<std::string> env) const {
    env.insert(env.begin(), {"FIGHTFRONT_FIGHT", "STAND_IN_ACTIONS"});
    return env;
  }

  ffprog::RunResult play(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                         const std::string& caller = FIGHTFRONT_PLAY, const std::string& cwd = "") const {
    ffprog::SpawnOptions sp;
    sp.cwd = cwd.empty() ? here_.path() : cwd;
    sp.env = environment(env);
    return ffprog::Program::spawn(command(caller, args), sp);
  }

  std::vector<std::string> log(const std::string& name) const {
    return lines_of(ffprog::read_text(here_.file(name + ".log")));
  }

  // A line of a stand-in's log, as it writes them.
  std::string call(const std::string& args, int exit, bool contest, bool foreground = false) const {
    return "args=" + args + " exit=" + (exit < 0 ? "none" : std::to_string(exit)) +
           " dir=" + fs::canonical(results_.path()).string() + " contest=" + (contest ? "yes" : "no") +
           " terminal=" + (foreground ? "foreground" : "background");
  }

  std::string state() const { return results_.file("screen.vga"); }

  // The caller on a terminal after the demo's hand-off, its stand-in fight
  // program doing `action` and ready for a signal.
  std::unique_ptr<OnTerminal> fighting(const std::string& action) const {
    ffprog::write_file(here_.file("round.txt"), kDemoKeys);
    stand_in(here_.file("fight.sh"), "fight");
    auto caller = std::make_unique<OnTerminal>(
        command(FIGHTFRONT_PLAY, {"--dir", results_.path(), "--fight", "sh " + here_.file("fight.sh")}),
        environment({"STAND_IN_ACTIONS=" + action}), here_.path());
    EXPECT_TRUE(caller->wait_for_file(here_.file("fight.ready"), 20000)) << caller->output();
    return caller;
  }

  ffprog::TempDir here_, results_, bin_;
};

TEST_F(Play, TwoRoundsWithAFightProgramThenTheScriptedQuit) {
  ffprog::write_file(here_.file("round.txt"), kDemoKeys);
  ffprog::write_file(here_.file("next1.txt"), kContestKeys);
  ffprog::write_file(here_.file("next2.txt"), kQuitKeys);
  stand_in(here_.file("fight.sh"), "fight");
  // Quoted words, and a newline at the end, which is only a blank.
  const ffprog::RunResult r =
      play({"--dir", results_.path(), "--fight", "sh '" + here_.file("fight.sh") + "' 'two  words'\n"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(log("fight"), (std::vector<std::string>{call("two  words " + state(), 0, false),
                                                    call("two  words " + state(), 2, true)}));
  const ffprog::Record rec = ffprog::decode_record(ffprog::read_bytes(state()));
  EXPECT_EQ(rec.quit_mark, 1);
}

TEST_F(Play, WithoutAFightProgramThePreviewShowsTheSetUpThenTheTitleComesBack) {
  // The idle demo, a contest, then the preview's window is closed: the
  // caller ends as on a quit.
  struct Case {
    std::vector<std::string> args;
    std::string pause;  // what the preview is given
  };
  const Case cases[] = {{{}, ""},
                        {{"--pause", "4"}, " --pause 4"},
                        {{"--pause", "0000000004"}, " --pause 4"}};  // leading zeros, as the preview takes them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause);
    for (const ffprog::TempDir* dir : {&results_, &here_, &bin_}) clear(*dir);
    ffprog::write_file(here_.file("round.txt"), kDemoKeys);
    ffprog::write_file(here_.file("next1.txt"), kContestKeys);
    std::vector<std::string> args = {"--dir", results_.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ffprog::RunResult r = play(args, {"STAND_IN_ACTIONS=next exit:10"}, bin(bin_), here_.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string rest = "--data " + shared_pack() + c.pause + " --video headless " + state();
    EXPECT_EQ(log("preview"),
              (std::vector<std::string>{call(rest, -1, false),
                                        call("--contest " + results_.file("Contest.dat") + " " + rest, -1, true)}));
  }
}

TEST_F(Play, FailuresEndTheLoopWithTheirCode) {
  struct Case {
    const char* what;
    std::vector<std::string> args, env;
    std::string front;  // a stand-in for the front end; "": the real one
    int code;
    std::string err;
    size_t fight_calls;
  };
  const std::string fight = "sh " + here_.file("fight.sh");
  const Case cases[] = {
      {"fight program",
       {"--fight", fight},
       {"STAND_IN_ACTIONS=exit:7"},
       "",
       7,
       "fightfront-play: the fight program ended with exit code 7\n",
       1},
      {"front end ended by a signal",
       {"--fight", fight},
       {"STAND_IN_ACTIONS=exit:0"},
       "#!/bin/sh\nkill -SEGV $$\n",
       128 + SIGSEGV,
       "fightfront-play: fightfront was ended by signal 11 (Segmentation fault)\n",
       0},
      {"front end",
       {"--scale", "0"},
       {},
       "",
       64,
       "fightfront: --scale '0': expected a number from 1 to 16\n"
       "Try 'fightfront --help' for the options.\n"
       "fightfront-play: fightfront ended with exit code 64\n",
       0},
      {"preview",
       {},
       {"STAND_IN_ACTIONS=exit:3"},
       "",
       3,
       "fightfront-play: fightfront-preview ended with exit code 3\n",
       0},
      {"own option",
       {"--pause", "soon"},
       {},
       "",
       64,
       "fightfront-play: --pause 'soon': expected a whole number of seconds, 0 to 86400\n"
       "Try 'fightfront-play --help' for the options.\n",
       0},
      {"a pause the preview would refuse after the set-up",
       {"--pause", "86401"},
       {"STAND_IN_ACTIONS=exit:3"},
       "",
       64,
       "fightfront-play: --pause '86401': expected a whole number of seconds, 0 to 86400\n"
       "Try 'fightfront-play --help' for the options.\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ffprog::TempDir bin_dir;
    stand_in(here_.file("fight.sh"), "fight");
    ffprog::write_file(here_.file("round.txt"), kDemoKeys);
    std::vector<std::string> args = {"--dir", results_.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ffprog::RunResult r = play(args, c.env, bin(bin_dir, true, c.front));
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(log("fight").size(), c.fight_calls);
    for (const char* f : {"fight.log", "fight.calls", "preview.log", "preview.calls"}) fs::remove(here_.file(f));
  }
}

// Before the first title: a fight command that cannot run ends the caller
// with the shell's code and a line saying why, and nothing is played.
TEST_F(Play, AFightCommandThatCannotRunIsRefusedBeforeTheFirstTitle) {
  write_script(here_.file("not-executable"), "#!/bin/sh\n");
  ::chmod(here_.file("not-executable").c_str(), 0644);
  struct Case {
    std::vector<std::string> args, env;
    int code;
    std::string err;
  };
  const std::string usage = "Try 'fightfront-play --help' for the options.\n";
  const Case cases[] = {
      {{"--fight", "no-such-fight-program --level 2"},
       {},
       127,
       "fightfront-play: the fight program cannot be run: no-such-fight-program: not found in the folders of PATH\n"},
      {{},
       {"FIGHTFRONT_FIGHT=" + here_.file("missing")},
       127,
       "fightfront-play: the fight program cannot be run: " + here_.file("missing") + ": No such file or directory\n"},
      {{"--fight", "./not-executable"},
       {},
       126,
       "fightfront-play: the fight program cannot be run: " + here_.file("not-executable") + ": not executable\n"},
      {{"--fight", here_.path()},
       {},
       126,
       "fightfront-play: the fight program cannot be run: " + here_.path() + ": is a folder\n"},
      {{"--fight", " \t\n"}, {}, 64, "fightfront-play: --fight: the fight command is empty\n" + usage},
      {{"--fight", "fight 'open"},
       {},
       64,
       "fightfront-play: --fight 'fight 'open': a single quote is not closed\n" + usage},
      {{"--fight", "fight > log"},
       {},
       64,
       "fightfront-play: --fight 'fight > log': '>' is shell syntax, which the command is not run through; quote "
       "it to mean the character itself\n" +
           usage},
  };
  ffprog::write_file(here_.file("round.txt"), kDemoKeys);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args = {"--dir", results_.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ffprog::RunResult r = play(args, c.env);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(ffprog::file_exists(state()));
  }
}

TEST_F(Play, ResultsFolderDefaultsToTheUsersStateFolderMadeForTheUserAlone) {
  ffprog::TempDir home;
  struct Case {
    std::vector<std::string> args, env;
    std::string folder;
  };
  // CDPATH names a folder holding one of the same name: not taken.
  fs::create_directories(home.file("elsewhere/-results"));
  const Case cases[] = {
      {{}, {"XDG_STATE_HOME=" + home.file("xdg"), "HOME=" + home.path()}, home.file("xdg/fightfront")},
      {{}, {"XDG_STATE_HOME", "HOME=" + home.path()}, home.file(".local/state/fightfront")},
      {{"--dir", "-results"}, {"CDPATH=" + home.file("elsewhere")}, here_.file("-results")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ffprog::write_file(here_.file("round.txt"), kQuitKeys);
    const ffprog::RunResult r = play(c.args, c.env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ffprog::read_bytes(c.folder + "/screen.vga").size(), static_cast<size_t>(ffprog::kStateBytes));
    struct stat st {};
    ASSERT_EQ(::stat(c.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  EXPECT_TRUE(fs::is_empty(home.file("elsewhere/-results")));
}

TEST_F(Play, AResultsFolderThatIsNotTheUsersOwnIsRefused) {
  ffprog::TempDir top;
  fs::create_directory(top.file("real"));
  ::chmod(top.file("real").c_str(), 0700);
  fs::create_directory_symlink(top.file("real"), top.file("link"));
  // Another user's: as root, a folder given to nobody; else root's own /usr.
  std::string foreign = "/usr";
  if (::geteuid() == 0) {
    fs::create_directory(top.file("nobody"));
    ASSERT_EQ(::chown(top.file("nobody").c_str(), 65534, 65534), 0);
    ::chmod(top.file("nobody").c_str(), 0700);
    foreign = top.file("nobody");
  }
  struct stat foreign_st {};
  ASSERT_EQ(::stat(foreign.c_str(), &foreign_st), 0);
  for (const char* name : {"world", "group"}) {
    fs::create_directory(top.file(name));
    ::chmod(top.file(name).c_str(), name[0] == 'w' ? 0777 : 0770);
  }
  ffprog::write_file(top.file("file"), "not a folder\n");
  struct Case {
    std::string dir;
    int code;
    std::string err;
  };
  const std::string own = "Give a folder of your own with --dir DIR.\n";
  const std::string alone = "Make it yours alone with chmod go-w, or give another folder with --dir DIR.\n";
  const Case cases[] = {
      {top.file("link"), 77,
       "fightfront-play: the results folder " + top.file("link") +
           " is a symbolic link, so it may not be yours: refusing to work in it\n" + own},
      {foreign, 77,
       "fightfront-play: the results folder " + foreign + " belongs to another user (user id " +
           std::to_string(foreign_st.st_uid) + "): refusing to work in it\n" + own},
      {top.file("world"), 77,
       "fightfront-play: the results folder " + top.file("world") +
           " can be written by other users (mode 0777): refusing to work in it\n" + alone},
      {top.file("group"), 77,
       "fightfront-play: the results folder " + top.file("group") +
           " can be written by other users (mode 0770): refusing to work in it\n" + alone},
      {top.file("file"), 5,
       "fightfront-play: cannot use the results folder " + top.file("file") + ": it is not a folder\n"},
  };
  ffprog::write_file(here_.file("round.txt"), kQuitKeys);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    const ffprog::RunResult r = play({"--dir", c.dir});
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(ffprog::file_exists(c.dir + "/screen.vga"));
  }
  EXPECT_TRUE(fs::is_empty(top.file("real")));
}

// The data pack is the one found from where the caller started; the "pal"
// and "data.dat" someone planted in the results folder are never read.
TEST_F(Play, TheResultsFolderIsNeverSearchedForData) {
  ffprog::TempDir xdg;
  fs::create_directory_symlink(shared_pack(), xdg.file("fightfront"));
  ffprog::write_file(results_.file("pal"), "planted");
  ffprog::write_file(results_.file("data.dat"), "planted");
  struct Case {
    std::string cwd;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {here_.path(), {"FIGHTFRONT_DATA", "XDG_DATA_HOME=" + xdg.path()}},  // a user's own pack
      {shared_pack(), {"FIGHTFRONT_DATA", "XDG_DATA_HOME=/nonexistent"}},  // started in a game folder
      {here_.path(), {"FIGHTFRONT_DATA=" + shared_pack()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cwd);
    ffprog::write_file(here_.file("round.txt"), kQuitKeys);
    ffprog::SpawnOptions sp;
    sp.cwd = c.cwd;
    sp.env = environment(c.env);
    const ffprog::RunResult r = ffprog::Program::spawn({FIGHTFRONT_PLAY, "--dir", results_.path(), "--video",
                                                        "headless", "--no-sound", "--input", here_.file("round.txt")},
                                                       sp);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ffprog::decode_record(ffprog::read_bytes(state())).quit_mark, 1);
    fs::remove(state());
  }
}

TEST_F(Play, OneCallerAtATimeWorksInAResultsFolder) {
  const std::unique_ptr<OnTerminal> caller = fighting("wait");
  OnTerminal& first = *caller;
  const ffprog::RunResult second = play({"--dir", results_.path(), "--fight", "sh " + here_.file("fight.sh")});
  EXPECT_EQ(second.exit_code, 75);
  EXPECT_EQ(second.err, "fightfront-play: another fightfront-play (process " + std::to_string(first.pid()) +
                            ") works in the results folder " + fs::canonical(results_.path()).string() +
                            "\nWait for it to end, or give another folder with --dir DIR.\n");
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.wait(10000), 128 + SIGTERM);
  // Free again once the first has ended.
  ffprog::write_file(here_.file("round.txt"), kQuitKeys);
  EXPECT_EQ(play({"--dir", results_.path()}).exit_code, 0);
}

// Ctrl+C typed on the caller's terminal, SIGTERM or SIGHUP sent to the
// caller, while the front end, the fight program or the preview runs, or in
// the pause when no preview can be found.
TEST_F(Play, AQuitSignalAtAnyStageReachesWhatRunsOnceAndLeavesNothingBehind) {
  enum class Stage { Front, FrontStandIn, Fight, Preview, Pause };
  struct Case {
    const char* what;
    Stage stage;
    std::string send;  // typed on the terminal; "": `signal` sent to the caller
    int signal;
    std::string got;  // what the stand-in logged
  };
  const Case cases[] = {
      {"Ctrl+C, front end", Stage::Front, "\x03", SIGINT, ""},
      {"Ctrl+C twice, front end", Stage::Front, "\x03\x03", SIGINT, ""},
      {"SIGTERM, front end", Stage::Front, "", SIGTERM, ""},
      {"SIGHUP, front end", Stage::Front, "", SIGHUP, ""},
      {"Ctrl+C twice, stand-in front end", Stage::FrontStandIn, "\x03", SIGINT, "signal=INT"},
      {"SIGTERM twice, stand-in front end", Stage::FrontStandIn, "", SIGTERM, "signal=TERM"},
      {"Ctrl+C, fight program", Stage::Fight, "\x03", SIGINT, "signal=INT"},
      {"SIGTERM, fight program", Stage::Fight, "", SIGTERM, "signal=TERM"},
      {"SIGHUP, fight program", Stage::Fight, "", SIGHUP, "signal=HUP"},
      // Stopped from the terminal, it goes on (here at once: no shell holds
      // this terminal to resume the caller) and has the terminal again.
      {"Ctrl+Z then Ctrl+C, fight program", Stage::Fight, "\x1a\x03", SIGINT, "signal=INT"},
      {"Ctrl+C, preview", Stage::Preview, "\x03", SIGINT, "signal=INT"},
      {"SIGTERM, preview", Stage::Preview, "", SIGTERM, "signal=TERM"},
      {"SIGHUP, preview", Stage::Preview, "", SIGHUP, "signal=HUP"},
      {"SIGTERM, pause", Stage::Pause, "", SIGTERM, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ffprog::TempDir* dir : {&results_, &here_, &bin_}) clear(*dir);
    ffprog::write_file(here_.file("round.txt"), c.stage == Stage::Front ? kReadyKeys : kDemoKeys);
    stand_in(here_.file("fight.sh"), "fight");
    std::vector<std::string> args = {"--dir", results_.path()};
    if (c.stage == Stage::Fight) args.insert(args.end(), {"--fight", "sh " + here_.file("fight.sh")});
    if (c.stage == Stage::Pause) args.insert(args.end(), {"--pause", "60"});
    const std::vector<std::string> front = c.stage == Stage::Front
                                               ? std::vector<std::string>{"--clock", "real", "--seed", "3"}
                                               : std::vector<std::string>{"--seed", "3"};
    const bool stand_in_front = c.stage == Stage::FrontStandIn;
    OnTerminal caller(command(bin(bin_, c.stage != Stage::Pause, stand_in_front ? "stand-in" : ""), args, front),
                      environment({"STAND_IN_ACTIONS=wait"}), here_.path());
    const std::string ready = c.stage == Stage::Front     ? results_.file("ready.vga")
                              : stand_in_front            ? here_.file("front.ready")
                              : c.stage == Stage::Fight   ? here_.file("fight.ready")
                              : c.stage == Stage::Preview ? here_.file("preview.ready")
                                                          : "text:set-ups are not shown";
    ASSERT_TRUE(caller.wait_for_file(ready, 20000)) << caller.output();
    // Twice (for the stand-in, which lingers): a program handed both would
    // end at the second.
    for (int n = 0; n < (stand_in_front ? 2 : 1); ++n) {
      if (n > 0) caller.wait(50);
      if (c.send.empty())
        ::kill(caller.pid(), c.signal);
      else
        for (char key : c.send) {
          caller.type(std::string(1, key));
          caller.wait(50);
        }
    }
    EXPECT_EQ(caller.wait(15000), 128 + c.signal) << caller.output();
    EXPECT_EQ(caller.output().find("fightfront-play: "), c.stage == Stage::Pause ? 0u : std::string::npos)
        << caller.output();
    EXPECT_EQ(session_members(caller.pid()), std::vector<std::string>{});
    // The state file is whole: the quit when the front end was stopped, else
    // the set-up it handed off.
    if (!stand_in_front) {
      const std::vector<uint8_t> bytes = ffprog::read_bytes(state());
      ASSERT_EQ(bytes.size(), static_cast<size_t>(ffprog::kStateBytes));
      EXPECT_EQ(ffprog::decode_record(bytes).quit_mark, c.stage == Stage::Front ? 1 : 0);
    }
    if (!c.got.empty()) {
      const char* name = stand_in_front ? "front" : c.stage == Stage::Fight ? "fight" : "preview";
      const std::vector<std::string> lines = log(name);
      ASSERT_EQ(lines.size(), 2u);
      // A terminal fight program gets the terminal; the preview does not.
      const bool terminal = c.stage == Stage::Fight;
      EXPECT_NE(lines[0].find(terminal ? "terminal=foreground" : "terminal=background"), std::string::npos) << lines[0];
      EXPECT_EQ(lines[1], c.got);
    }
  }
}

// Even a caller killed outright (SIGKILL, which it cannot take) leaves no
// front end running: the front end hears of it as a hang-up and quits.
TEST_F(Play, AKilledCallerStillEndsTheFrontEndAsAQuit) {
  ffprog::write_file(here_.file("round.txt"), kReadyKeys);
  OnTerminal caller(command(FIGHTFRONT_PLAY, {"--dir", results_.path()}, {"--clock", "real", "--seed", "3"}),
                    environment({}), here_.path());
  ASSERT_TRUE(caller.wait_for_file(results_.file("ready.vga"), 20000)) << caller.output();
  ::kill(caller.pid(), SIGKILL);
  EXPECT_EQ(caller.wait(5000), 128 + SIGKILL);
  bool quit = false;
  for (int waited = 0; waited < 10000 && !quit; waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<uint8_t> bytes = ffprog::read_bytes(state());
    quit = bytes.size() == static_cast<size_t>(ffprog::kStateBytes) && ffprog::decode_record(bytes).quit_mark == 1;
  }
  EXPECT_TRUE(quit);
}

// A fight program that ignores the signal is killed, with what it started,
// a few seconds after it.
TEST_F(Play, AFightProgramThatWillNotEndIsKilled) {
  const std::unique_ptr<OnTerminal> running = fighting("ignore");
  OnTerminal& caller = *running;
  const auto start = std::chrono::steady_clock::now();
  ::kill(caller.pid(), SIGTERM);
  EXPECT_EQ(caller.wait(20000), 128 + SIGTERM);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 4.5);
  EXPECT_NE(caller.output().find("fightfront-play: the fight program did not end within 5 s of the signal, and was "
                                 "killed"),
            std::string::npos)
      << caller.output();
  EXPECT_EQ(session_members(caller.pid()), std::vector<std::string>{});
}

}  // namespace
