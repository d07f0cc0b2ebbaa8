// The caller's round trip, as the players see it: the time from the fight
// program's exit to the next title on screen. The real fightfront-play runs
// the real front end in a window under a private Xvfb, on the real clock,
// with an input script that sets up a single-play match at every round; the
// fight program is this program again, which notes the time and exits at
// once. The title is on screen when the new window shows it: more than half
// of a grid of its pixels no longer black (the title picture covers the
// screen; the first presents of a run are black). Median of 10 rounds.
//
//   bench_round_trip [ROUNDS]     run, print the figures
//   bench_round_trip mark FILE STATE   (the fight program) append the time to FILE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "program.h"

namespace {

int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleep_ms(int ms) {
  timespec ts{0, ms * 1000000L};
  nanosleep(&ts, nullptr);
}

// The single-play set-up of docs/handoff.md's worked example: about 5.4 s of
// the real clock from the title to the hand-off.
const char* kSetUp = "seed 3\n4 s\n8 d\n12 s\n16 s\n20 k\n24 s\n28 k\n90 enter\n94 enter\n98 enter\n";

std::vector<int64_t> marks(const std::string& file) {
  std::vector<int64_t> v;
  std::ifstream in(file);
  long long t = 0;
  while (in >> t) v.push_back(t);
  return v;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The top-level window named "fightfront", 0 for none.
Window find_window(Display* d) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0) return 0;
  for (unsigned i = 0; i < n && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) != 0 && name != nullptr) {
      if (std::string(name) == "fightfront") found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// More than half of a 16 x 16 grid of the window's pixels not black.
bool shows_title(Display* d, Window w) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable || a.width < 16 || a.height < 16) return false;
  XImage* image =
      XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  int lit = 0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) lit += XGetPixel(image, (2 * i + 1) * a.width / 32, (2 * j + 1) * a.height / 32) != 0;
  XDestroyImage(image);
  return lit > 128;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "mark") {
    std::FILE* f = std::fopen(argv[2], "a");
    if (f == nullptr) return 1;
    std::fprintf(f, "%lld\n", static_cast<long long>(now_ns()));
    return std::fclose(f) == 0 ? 0 : 1;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  ffprog::TempDir work;
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return 1;

  int fds[2];
  if (pipe(fds) != 0) return 1;
  const pid_t xvfb = fork();
  if (xvfb == 0) {
    const int log = open(work.file("xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 1);
    dup2(log, 2);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    std::fprintf(stderr, "bench_round_trip: no Xvfb\n");
    return 77;
  }
  const std::string display = ":" + number;
  setenv("DISPLAY", display.c_str(), 1);
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return 1;
  XSetErrorHandler(ignore_errors);

  ffprog::write_file(work.file("setup.txt"), kSetUp);
  const std::string mark_file = work.file("marks");
  const pid_t caller = fork();
  if (caller == 0) {
    const int log = open(work.file("caller.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 1);
    dup2(log, 2);
    close(ConnectionNumber(d));
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // the caller ends with the bench, however it ends
    setenv("XDG_CONFIG_HOME", "/nonexistent/fightfront-bench", 1);
    const std::string fight = std::string("'") + exe + "' mark '" + mark_file + "'";
    const std::string results = work.file("results");
    execl(FIGHTFRONT_PLAY_BINARY, "fightfront-play", "--dir", results.c_str(), "--fight", fight.c_str(), "--data",
          FIGHTFRONT_DATA_DIR, "--video", "window", "--scale", "2", "--no-sound", "--clock", "real", "--input",
          work.file("setup.txt").c_str(), nullptr);
    _exit(127);
  }

  std::vector<double> ms;
  size_t seen = 0;
  const int64_t give_up = now_ns() + 600LL * 1000000000;
  while (static_cast<int>(ms.size()) < rounds && now_ns() < give_up) {
    const std::vector<int64_t> m = marks(mark_file);
    if (m.size() <= seen) {
      sleep_ms(5);
      continue;
    }
    seen = m.size();
    const int64_t exit_ns = m.back();
    for (;;) {
      const Window w = find_window(d);
      // The front end's window of the round before is gone before the
      // fight program starts (its id may come back: a new client gets the
      // same ids).
      if (w != 0 && shows_title(d, w)) {
        ms.push_back(static_cast<double>(now_ns() - exit_ns) / 1e6);
        break;
      }
      if (now_ns() > give_up) break;
      sleep_ms(1);
    }
  }
  kill(caller, SIGTERM);
  int status = 0;
  waitpid(caller, &status, 0);
  XCloseDisplay(d);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  if (ms.empty()) {
    std::fprintf(stderr, "bench_round_trip: no round came back\n%s%s", ffprog::read_text(work.file("xvfb.log")).c_str(),
                 ffprog::read_text(work.file("caller.log")).c_str());
    return 1;
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  std::printf(
      "fight program's exit to the next title on screen, %zu rounds: median %.1f ms, min %.1f ms, max %.1f ms\n", n,
      median, sorted.front(), sorted.back());
  std::printf("each (ms):");
  for (double v : ms) std::printf(" %.1f", v);
  std::printf("\n");
  return 0;
}
