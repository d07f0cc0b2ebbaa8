// Support for tests that drive the real fightfront program: a run of the
// program headless on the virtual clock with an input script (fork and exec,
// no shell), beside the fixture pack and the decoding of the state file
// (fixture_pack.h).
//
// The path of the program comes from the compile definition
// FIGHTFRONT_BINARY (CMake: $<TARGET_FILE:fightfront>).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_pack.h"
#include "temp_dir.h"

namespace ffprog {

// The program under test: FIGHTFRONT_BINARY, else the environment variable
// of that name, else "fightfront" in the current directory.
inline std::string fightfront_binary() {
#ifdef FIGHTFRONT_BINARY
  return FIGHTFRONT_BINARY;
#else
  const char* env = std::getenv("FIGHTFRONT_BINARY");
  return env != nullptr ? env : "./fightfront";
#endif
}

// ---- Running the program -----------------------------------------------------------

// FIGHTFRONT_TEST_LAUNCHER names a shell script that runs another build's
// programs in place of this build's (tests/windows: the Windows build's
// under Wine); the few tests of what that build does otherwise ask this.
inline bool other_build() {
  const char* launcher = std::getenv("FIGHTFRONT_TEST_LAUNCHER");
  return launcher != nullptr && *launcher != '\0';
}

// The command line that runs `args` here: through that script, which runs
// the other build's program in the named one's place, when there is one.
inline std::vector<std::string> launched(const std::vector<std::string>& args) {
  if (!other_build()) return args;
  std::vector<std::string> all = {"/bin/sh", std::getenv("FIGHTFRONT_TEST_LAUNCHER")};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// A full path as the program under test names it in its messages: as it
// is here; the Windows build under Wine gives "/" the drive Z:.
inline std::string shown_path(const std::string& path) { return other_build() ? "Z:" + path : path; }

// `ms` after a program's start, time for it to be running: another build
// takes a second more to start (Wine), and a signal before its handler is
// in place would be lost.
inline int after_start_ms(int ms) { return other_build() ? ms + 1500 : ms; }

// Of `posix` (SIGINT, SIGTERM, SIGHUP), the signals that end a run as its
// quit does: all of them here; for the Windows build SIGINT only, which
// Wine gives it as the console's Ctrl+C (Wine ends it on the others).
inline std::vector<int> quit_signals(std::vector<int> posix) {
  if (other_build()) std::erase_if(posix, [](int sig) { return sig != SIGINT; });
  return posix;
}

struct RunOptions {
  std::string data_dir;          // --data; empty: none (the program's own search)
  std::string cwd;               // where it runs; empty: the work directory
  std::vector<std::string> env;  // changes to the environment: "NAME=value" sets, "NAME" removes
  std::string script;            // text of the input script; empty: no --input
  uint32_t seed = 1;
  bool pass_seed = true;           // false: no --seed (the script's seed line, else the calendar)
  int32_t max_ticks = 0;           // 0: no --max-ticks
  std::vector<std::string> extra;  // more arguments
  bool virtual_clock = true;       // without a script, ask for it with --clock
  bool sound = false;              // false: --no-sound
  bool as_nobody = false;          // when root, run as nobody (permission tests)
  int signal = 0;                  // sent to the program `signal_after_ms` after its start
  int signal_after_ms = 0;
  int timeout_ms = 30000;  // then it is killed
  std::string stdout_to;   // "": captured; "-": closed; "|": a pipe nobody reads; else that file
  // The files the script's snap items name are removed first, as the state
  // file is (a snapshot never replaces a file): each run's results are its
  // own. False where a test plants something there.
  bool fresh_snapshots = true;
};

struct SpawnOptions {
  std::string cwd;               // empty: the test's own
  std::vector<std::string> env;  // "NAME=value" sets, "NAME" removes
  bool as_nobody = false;
  int signal = 0;
  int signal_after_ms = 0;
  int timeout_ms = 30000;
  std::string stdout_to;  // "": captured; "-": closed; "|": a pipe nobody reads; else opened on that file
};

struct RunResult {
  int exit_code = -1;  // 128 + signal when killed
  std::string out, err;
  std::vector<uint8_t> state;  // the state file, empty when none was written
  double wall_ms = 0;
  struct rusage usage {};
};

// A work directory for the runs of one test: the program runs there, so the
// script, the state file, "Contest.dat" and the snapshots go there.
class Program {
 public:
  const std::string& dir() const { return work_.path(); }
  std::string path(const std::string& name) const { return work_.file(name); }
  std::vector<uint8_t> snapshot(const std::string& name) const { return read_bytes(path(name)); }

  RunResult run(const RunOptions& opt) const {
    std::vector<std::string> args = {fightfront_binary(), "--video", "headless"};
    if (!opt.sound) args.push_back("--no-sound");
    if (!opt.data_dir.empty()) {
      args.push_back("--data");
      args.push_back(opt.data_dir);
    }
    if (!opt.script.empty()) {
      write_file(path("input.txt"), opt.script);
      args.push_back("--input");
      args.push_back(path("input.txt"));
    } else if (opt.virtual_clock) {
      args.push_back("--clock");
      args.push_back("virtual");
    }
    args.push_back("--state");
    args.push_back(path("state.vga"));
    if (opt.pass_seed) {
      args.push_back("--seed");
      args.push_back(std::to_string(opt.seed));
    }
    if (opt.max_ticks > 0) {
      args.push_back("--max-ticks");
      args.push_back(std::to_string(opt.max_ticks));
    }
    args.insert(args.end(), opt.extra.begin(), opt.extra.end());
    std::remove(path("state.vga").c_str());
    if (opt.fresh_snapshots) {
      const std::string cwd = opt.cwd.empty() ? dir() : opt.cwd;
      std::istringstream words(opt.script);
      for (std::string word; words >> word;)
        if (word == "snap" && words >> word) std::remove((cwd + "/" + word).c_str());
    }
    if (opt.as_nobody) {
      ::chmod(dir().c_str(), 0777);
      if (!opt.script.empty()) ::chmod(path("input.txt").c_str(), 0644);
    }
    RunResult r = spawn(args, {opt.cwd.empty() ? dir() : opt.cwd, opt.env, opt.as_nobody, opt.signal,
                               opt.signal_after_ms, opt.timeout_ms, opt.stdout_to});
    r.state = read_bytes(path("state.vga"));
    return r;
  }

  // The environment of a program under test: this process's with
  // `changes` ("NAME=value" sets, "NAME" removes), and never the settings of
  // the user who runs the tests (a test's own change comes after this one
  // and wins).
  static std::vector<std::string> environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<std::string> all = {"XDG_CONFIG_HOME=/nonexistent/fightfront-tests"};
    all.insert(all.end(), changes.begin(), changes.end());
    for (const std::string& change : all) {
      const std::string name = change.substr(0, change.find('='));
      env.erase(std::remove_if(env.begin(), env.end(),
                               [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; }),
                env.end());
      if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
  }

  // Runs any program (the record reader, ...) with the same capture.
  static RunResult spawn(const std::vector<std::string>& args, const SpawnOptions& sp = {}) {
    RunResult r;
    std::vector<std::string> env = environment(sp.env);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::vector<std::string> command = launched(args);
    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out_pipe[1], 1);
      ::dup2(err_pipe[1], 2);
      ::close(out_pipe[0]);
      ::close(err_pipe[0]);
      ::close(out_pipe[1]);
      ::close(err_pipe[1]);
      if (sp.stdout_to == "-") {
        ::close(1);
      } else if (sp.stdout_to == "|") {
        int unread[2];
        if (::pipe(unread) != 0 || ::dup2(unread[1], 1) < 0) ::_exit(126);
        ::close(unread[0]);
        ::close(unread[1]);
      } else if (!sp.stdout_to.empty()) {
        const int fd = ::open(sp.stdout_to.c_str(), O_WRONLY);
        if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(126);
        ::close(fd);
      }
      // Another build's programs run as the user (Wine's prefix is the user's).
      if (sp.as_nobody && ::geteuid() == 0 && !other_build()) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
      }
      if (!sp.cwd.empty() && ::chdir(sp.cwd.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_pipes = 2;
    bool killed = false;
    bool signalled = sp.signal == 0;
    while (open_pipes > 0) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      const int ms = static_cast<int>(elapsed.count());
      if (!signalled && ms >= sp.signal_after_ms) {
        ::kill(pid, sp.signal);
        signalled = true;
      }
      const int left = sp.timeout_ms - ms;
      if (left <= 0 && !killed) {
        ::kill(pid, SIGKILL);
        killed = true;
      }
      int wait_ms = left > 0 ? left : 100;
      if (!signalled) wait_ms = std::min(wait_ms, std::max(1, sp.signal_after_ms - ms));
      if (::poll(fds, 2, wait_ms) < 0 && errno != EINTR) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, static_cast<size_t>(n));
        } else {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open_pipes;
        }
      }
    }
    int status = 0;
    while (::wait4(pid, &status, 0, &r.usage) < 0 && errno == EINTR) {
    }
    r.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.exit_code = 128 + WTERMSIG(status);
    return r;
  }

 private:
  TempDir work_;
};

}  // namespace ffprog
