// What the whole-program window tests share: a virtual X server (Xvfb) of a
// given size, with or without a window manager (openbox), the program as a
// child process beside the test, and the X tools that look at its window:
// xdotool for keys and the pointer, xwininfo for geometry, window_x11 for
// grabs and the cursor. The path of window_x11 comes from the compile
// definition FIGHTFRONT_X11_TOOL.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program.h"

namespace xsession {

using Clock = std::chrono::steady_clock;

inline bool on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A child process that runs beside the test; killed when the object goes.
class Child {
 public:
  // `keep_fd`: a descriptor the child keeps (the display pipe), else -1;
  // `env`: NAME=VALUE set for it; `cwd`: where it runs, empty for here.
  Child(const std::vector<std::string>& args, const std::string& log, int keep_fd = -1,
        const std::vector<std::string>& env = {}, const std::string& cwd = "") {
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
      // Never the settings of the user who runs the tests.
      ::setenv("XDG_CONFIG_HOME", "/nonexistent/fightfront-tests", 1);
      for (const std::string& e : env) {
        const size_t eq = e.find('=');
        if (eq != std::string::npos) ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
      // Another build's programs in place of this one's (program.h).
      const std::vector<std::string> command = ffprog::launched(args);
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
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
  // Waits for the end, at most `seconds`; false when it did not come.
  bool wait(int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (running() && Clock::now() < deadline) sleep_ms(5);
    return !running();
  }
  int exit_code() const { return code_; }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int code_ = -1;
};

// Runs a command to its end (15 s at most); its output, trimmed.
inline std::string output_of(const std::vector<std::string>& args, const std::string& log, int* code = nullptr) {
  Child child(args, log);
  child.wait(15);
  if (code != nullptr) *code = child.running() ? -1 : child.exit_code();
  std::string out = ffprog::read_text(log);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A virtual X server of `size` ("1024x768") on a display it picks itself
// (-displayfd), made the DISPLAY of this process; with `window_manager`,
// openbox runs on it.
class VirtualDisplay {
 public:
  VirtualDisplay(const std::string& dir, const std::string& size, bool window_manager = false) : dir_(dir) {
    // In a sanitizer build, the system's D-Bus library that SDL's window
    // brings in leaves a block behind at exit; that is not ours to fix.
    ffprog::write_file(dir + "/lsan.supp", std::string("leak:libdbus-1.so\n"));
    ::setenv("LSAN_OPTIONS", ("suppressions=" + dir + "/lsan.supp:print_suppressions=0").c_str(), 1);
    int fds[2];
    if (::pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                               "0", size + "x24", "-nolisten", "tcp"},
                                      dir + "/xvfb.log", fds[1]);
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
    if (number.empty()) return;
    name_ = ":" + number;
    ::setenv("DISPLAY", name_.c_str(), 1);
    if (window_manager) {
      manager_ = std::make_unique<Child>(std::vector<std::string>{"openbox"}, dir + "/openbox.log");
      // Ready once it names its check window on the root window.
      const auto ready = Clock::now() + std::chrono::seconds(10);
      while (Clock::now() < ready &&
             output_of({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, dir + "/xprop.log").find("window id") ==
                 std::string::npos)
        sleep_ms(50);
    }
  }
  const std::string& name() const { return name_; }
  std::string log() const { return ffprog::read_text(dir_ + "/xvfb.log"); }

 private:
  std::string dir_;
  std::unique_ptr<Child> server_;
  std::unique_ptr<Child> manager_;
  std::string name_;
};

// The program's window, waited for (10 s at most); empty when none came.
inline std::string find_window(const std::string& dir) {
  const std::string ids =
      output_of({"timeout", "10", "xdotool", "search", "--sync", "--name", "^fightfront$"}, dir + "/xdotool.log");
  return ids.substr(0, ids.find('\n'));
}

struct Geometry {
  int x = -1, y = -1, w = -1, h = -1;
};

// Where a window is on the screen and its size, as X has it.
inline Geometry geometry(const std::string& wid, const std::string& dir) {
  const std::string info = output_of({"xwininfo", "-id", wid}, dir + "/xwininfo.log");
  Geometry g;
  const auto field = [&info](const char* name) {
    const size_t at = info.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::string(name).size());
  };
  g.x = field("Absolute upper-left X:");
  g.y = field("Absolute upper-left Y:");
  g.w = field("Width:");
  g.h = field("Height:");
  return g;
}

// A grab of a window's pixels, RGB.
struct Grab {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * w + x) * 3; }
};

inline bool grab(const std::string& wid, const std::string& dir, Grab& out) {
  const std::string file = dir + "/grab.ppm";
  int code = -1;
  output_of({FIGHTFRONT_X11_TOOL, "grab", wid, file}, dir + "/grab.log", &code);
  if (code != 0) return false;
  const std::vector<uint8_t> bytes = ffprog::read_bytes(file);
  int max = 0, used = 0;
  if (std::sscanf(reinterpret_cast<const char*>(bytes.data()), "P6 %d %d %d%n", &out.w, &out.h, &max, &used) != 3 ||
      out.w <= 0 || out.h <= 0 || max != 255)
    return false;
  const size_t start = static_cast<size_t>(used) + 1;
  if (bytes.size() < start + static_cast<size_t>(out.w) * out.h * 3) return false;
  out.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return true;
}

// The smallest rectangle of a grab holding every pixel of colour rgb;
// w = 0 when there is none.
inline Geometry box_of(const Grab& g, const uint8_t rgb[3]) {
  Geometry b{g.w, g.h, 0, 0};
  int x1 = -1, y1 = -1;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) {
      const uint8_t* p = g.at(x, y);
      if (p[0] != rgb[0] || p[1] != rgb[1] || p[2] != rgb[2]) continue;
      b.x = std::min(b.x, x);
      b.y = std::min(b.y, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  if (x1 < 0) return Geometry{0, 0, 0, 0};
  b.w = x1 - b.x + 1;
  b.h = y1 - b.y + 1;
  return b;
}

}  // namespace xsession
