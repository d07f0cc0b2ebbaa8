// A match set up by two players through the real window: a virtual X
// server, the program in an SDL window on the real clock, and real X key
// events typed with xdotool. The run, seeded from the calendar, must end
// with the right record, exit code 0 and a closing line that says what was
// handed off and where; its recording, replayed headless with nothing but
// --input, must end in the very same state file. Skipped when Xvfb or
// xdotool is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model.h"
#include "program.h"

namespace {

using Clock = std::chrono::steady_clock;

bool on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// A child process that runs beside the test; killed when the object goes.
class Child {
 public:
  // `keep_fd`: a descriptor the child keeps (the display pipe), else -1.
  Child(const std::vector<std::string>& args, const std::string& log, int keep_fd = -1) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = ::open("/dev/null", O_RDONLY);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      if (in >= 0) ::dup2(in, 0);
      for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) ::close(fd);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool running() {
    if (done_ || pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      done_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !done_;
  }
  int exit_code() const { return code_; }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int code_ = -1;
};

// Runs a command to its end (15 s at most); its output, trimmed.
std::string output_of(const std::vector<std::string>& args, const std::string& log, int* code = nullptr) {
  Child child(args, log);
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (child.running() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (code != nullptr) *code = child.running() ? -1 : child.exit_code();
  std::string out = ffprog::read_text(log);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A virtual X server on a display it picks itself (-displayfd).
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& log) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"},
        log, fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
      if (::poll(&p, 1, 100) > 0) {
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
      }
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (!number.empty()) name_ = ":" + number;
  }
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<Child> server_;
  std::string name_;
};

TEST(WindowPlay, TwoPlayersSetUpASinglePlayMatchThroughTheWindow) {
  if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool not installed";

  ffprog::TempDir work;
  const std::string pack = work.file("pack");
  std::filesystem::create_directories(pack);
  ffprog::write_fixture_pack(pack);

  VirtualDisplay display(work.file("xvfb.log"));
  ASSERT_FALSE(display.name().empty()) << ffprog::read_text(work.file("xvfb.log"));
  ::setenv("DISPLAY", display.name().c_str(), 1);
  // In a sanitizer build, the system's D-Bus library that SDL's window
  // brings in leaves a block behind at exit; that is not ours to fix.
  ffprog::write_file(work.file("lsan.supp"), std::string("leak:libdbus-1.so\n"));
  ::setenv("LSAN_OPTIONS", ("suppressions=" + work.file("lsan.supp") + ":print_suppressions=0").c_str(), 1);

  // No --seed: the recording must name the seed the run took.
  Child game({ffprog::fightfront_binary(), "--data", pack, "--video", "window", "--scale", "2", "--no-sound",
              "--state", work.file("window.vga"), "--record", work.file("session.rec"), "--max-ticks", "2000"},
             work.file("game.log"));

  const std::string wid = output_of({"xdotool", "search", "--sync", "--name", "^fightfront$"}, work.file("xdotool.log"));
  ASSERT_FALSE(wid.empty()) << "no window appeared: " << ffprog::read_text(work.file("game.log"));
  const std::string first = wid.substr(0, wid.find('\n'));
  int code = 0;
  output_of({"xdotool", "windowfocus", "--sync", first}, work.file("xdotool.log"), &code);
  ASSERT_EQ(code, 0) << "cannot focus the window";

  // Main menu: start. Mode: Enter keeps two fighters. Player 1 joins on 1,
  // player 2 on 2; player 1 moves right past 2 to 3, player 2 left to 1;
  // both confirm. A quarter second a key is about four and a half ticks,
  // so every key gets a frame of its own.
  output_of({"xdotool", "key", "--delay", "250", "s", "Return", "s", "k", "d", "j", "s", "k"}, work.file("xdotool.log"),
            &code);
  ASSERT_EQ(code, 0);

  // The versus screen waits for a key once its frames have passed.
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (game.running() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (game.running()) output_of({"xdotool", "key", "Return"}, work.file("xdotool.log"));
  }
  ASSERT_FALSE(game.running()) << "the run did not end";
  ASSERT_EQ(game.exit_code(), 0) << ffprog::read_text(work.file("game.log"));

  const std::vector<uint8_t> state = ffprog::read_bytes(work.file("window.vga"));
  ASSERT_EQ(state.size(), static_cast<size_t>(ffprog::kStateBytes));
  const std::string log = ffprog::read_text(work.file("game.log"));
  const std::string closing = "fightfront: single play, 2 fighters, level 5: set-up in " +
                              std::filesystem::canonical(work.file("window.vga")).string() + " (exit 0)\n";
  EXPECT_TRUE(log.size() >= closing.size() && log.compare(log.size() - closing.size(), closing.size(), closing) == 0)
      << "the run's output does not end with\n" << closing << "but is\n" << log;

  const std::string rec = ffprog::read_text(work.file("session.rec"));
  ASSERT_EQ(rec.rfind("seed ", 0), 0u) << "the recording does not begin with its seed:\n" << rec;
  const uint32_t seed = static_cast<uint32_t>(std::stoul(rec.substr(5, rec.find('\n') - 5)));
  screens::model::Choices c;
  c.player = {3, 3, 0};
  c.mans = {3, 1, 0};
  const screens::model::Outcome o = screens::model::play(c, seed);
  for (const screens::model::Pixel& p : screens::model::record(c, o))
    EXPECT_EQ(state[static_cast<size_t>(p.y * 320 + p.x)], p.value) << "record pixel (" << p.x << ", " << p.y << ")";

  // The recording replays headless, on the virtual clock, to the same state,
  // with its own seed line and no --seed; a headless run has no closing line.
  ffprog::Program replay;
  ffprog::RunOptions opt;
  opt.data_dir = pack;
  opt.script = rec;
  opt.pass_seed = false;
  const ffprog::RunResult again = replay.run(opt);
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_TRUE(again.state == state) << "the replay ended in another state";
  EXPECT_EQ(again.err, "");
}

}  // namespace
