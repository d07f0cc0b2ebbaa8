// The cost of a program that only waits, as frame pacing does: it boots the
// emulated PC with the real clock and reads clock() over and over for ten
// seconds. Measured on the whole child process: CPU time (wait4's rusage)
// as a share of one core, and peak resident memory (the child's VmHWM: the
// rusage figure would count the forking parent's pages too). Headless, and in a
// window under a private Xvfb with one DAC entry changing every 2 ticks so
// that the window is redrawn each time. Also the window's start-up: from
// just before exec to the first picture presented (boot, then the first
// clock read).
//
// Then the cost of showing the title menu (its palette animated) in the
// real program, for the program and for the X server (its CPU time from
// /proc), against a floor: a bare SDL2 program that presents the whole
// 320 x 200 picture the same way (through the DAC into the window surface,
// scaled with the window's own scaler) at the program's present rate. At
// scale 3 in a 1920 x 1080 display, with and without two idle game pads,
// and in full screen on a 3840 x 2160 display. Each figure is the median of
// three 10-second runs.
//
//   bench_wait            run everything, print the figures
//   bench_wait menu       the title menu's figures only
//   bench_wait child MODE TICKS T0_NS   (used by the driver)
//   bench_wait bare W H FULL RATE SECONDS
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "host.h"
#include "machine.h"
#include "picture.h"

namespace {

int64_t now_ns() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string self_path;

// Peak resident set of this process image, KiB.
long peak_rss_kb() {
  long kb = -1;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb;
}

// ---- child -----------------------------------------------------------------

int child(const std::string& mode, int32_t ticks, int64_t t0) {
  host::HostConfig window;
  window.video = mode == "headless" ? host::HostConfig::Video::Headless : host::HostConfig::Video::Window;
  host::open(window);
  emu::attach_host({host::service, host::is_window, host::close});
  emu::MachineConfig config;
  config.state = "/tmp/bench_wait_" + std::to_string(getpid()) + ".vga";
  emu::boot(config);
  emu::clock();  // the first service: the window's first picture
  const int64_t up_ns = now_ns() - t0;
  std::printf("%lld\n", static_cast<long long>(up_ns));
  std::fflush(stdout);
  emu::bios_set_mode(0x13);
  for (int i = 0; i < emu::kScreenBytes; ++i) emu::vga_memory[i] = static_cast<uint8_t>(i % 199);
  int32_t last = -1;
  for (;;) {
    const int32_t t = emu::clock();
    if (t >= ticks) break;
    if (mode == "window" && t != last && t % 2 == 0) {
      emu::outp(0x3C8, 5);
      for (int c = 0; c < 3; ++c) emu::outp(0x3C9, static_cast<uint8_t>((t / 2 + c * 20) & 63));
    }
    last = t;
  }
  std::remove(config.state.c_str());
  std::printf("%ld\n", peak_rss_kb());
  std::fflush(stdout);
  emu::exit(0);
}

// ---- bare SDL2 floor ------------------------------------------------------

// A window of w x h (full: a borderless one covering the display, as the
// program fills a display without a window manager) showing the whole
// picture `rate` times a second for `seconds`, drawn as the window draws
// it; a DAC entry of the colour cycle changes before each present.
int bare(int w, int h, bool full, double rate, double seconds) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", full ? 0 : SDL_WINDOWPOS_CENTERED, full ? 0 : SDL_WINDOWPOS_CENTERED, w,
                                        h, full ? SDL_WINDOW_BORDERLESS : 0);
  if (window == nullptr) return 1;
  static uint8_t screen[64000];
  uint8_t dac[768];
  for (int i = 0; i < 64000; ++i) screen[i] = static_cast<uint8_t>(i % 199);
  for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
  host::internal::Scaler scaler;
  const uint64_t start = SDL_GetTicks64();
  const uint64_t end = start + static_cast<uint64_t>(seconds * 1000);
  for (int frame = 0;; ++frame) {
    const uint64_t due = start + static_cast<uint64_t>(frame * 1000.0 / rate);
    if (due >= end) break;
    for (uint64_t now = SDL_GetTicks64(); now < due; now = SDL_GetTicks64()) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(due - now)) != 0 && e.type == SDL_QUIT) return 0;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr) continue;
    scaler.set_size(s->w, s->h, host::Scaling::Fit);
    for (int c = 181; c <= 186; ++c) dac[3 * c] = static_cast<uint8_t>((frame + c) & 63);
    uint32_t colour[256];
    for (int i = 0; i < 256; ++i)
      colour[i] = SDL_MapRGB(s->format, dac[3 * i] * 4, dac[3 * i + 1] * 4, dac[3 * i + 2] * 4);
    const host::internal::PixelBuffer buffer{static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h,
                                             s->format->BytesPerPixel};
    scaler.draw(buffer, screen, colour, host::internal::kWholeDisplay);
    const host::internal::PictureRect& r = scaler.rect();
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// ---- driver ----------------------------------------------------------------

struct Result {
  bool ok = false;
  double wall_s = 0;
  double cpu_s = 0;
  long max_rss_kb = 0;
  double startup_ms = 0;
};

Result run_child(const char* mode, int32_t ticks) {
  Result r;
  int out[2];
  if (pipe(out) != 0) return r;
  const int64_t t0 = now_ns();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const std::string t = std::to_string(ticks), s = std::to_string(t0);
    execl(self_path.c_str(), self_path.c_str(), "child", mode, t.c_str(), s.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wall_s = static_cast<double>(now_ns() - t0) / 1e9;
  r.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  long long up_ns = -1;
  long hwm_kb = -1;
  const int fields = std::sscanf(text.c_str(), "%lld %ld", &up_ns, &hwm_kb);
  r.max_rss_kb = hwm_kb;
  r.startup_ms = static_cast<double>(up_ns) / 1e6;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fields == 2;
  return r;
}

void report(const char* what, const Result& r) {
  if (!r.ok) {
    std::printf("%-10s FAILED\n", what);
    return;
  }
  std::printf("%-10s wall %.2f s  cpu %.3f s = %.2f %% of a core  peak RSS %.1f MB\n", what, r.wall_s, r.cpu_s,
              100.0 * r.cpu_s / r.wall_s, static_cast<double>(r.max_rss_kb) / 1024.0);
}

pid_t start_xvfb(const char* size = "1280x1024x24") {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size, "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[32] = {};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  if (n <= 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  buf[strcspn(buf, "\n")] = 0;
  setenv("DISPLAY", (std::string(":") + buf).c_str(), 1);
  return pid;
}

// CPU seconds a process has used so far, all its threads: the scheduler's
// own count in nanoseconds (/proc/PID/task/TID/schedstat), far finer than
// the clock ticks of /proc/PID/stat.
double process_cpu_s(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  unsigned long long ns = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (std::FILE* f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r")) {
      unsigned long long t = 0;
      if (std::fscanf(f, "%llu", &t) == 1) ns += t;
      std::fclose(f);
    }
  }
  closedir(d);
  return static_cast<double>(ns) / 1e9;
}

struct Shown {
  bool ok = false;
  double wall_s = 0, cpu_s = 0, x_cpu_s = 0;
  // From 2 s to 9 s after the start: past the start-up.
  double steady_s = 0, steady_cpu_s = 0, steady_x_cpu_s = 0;
  long presents = 0;
  double pixels = 0;
  std::string err;
};

// Runs a program to its end with `env` added; its CPU and the X server's.
Shown run_shown(const std::vector<std::string>& args, const std::vector<std::string>& env, pid_t xvfb) {
  Shown r;
  int err[2];
  if (pipe(err) != 0) return r;
  const double x0 = process_cpu_s(xvfb);
  const int64_t t0 = now_ns();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    setenv("XDG_CONFIG_HOME", "/nonexistent/fightfront-bench", 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(err[1]);
  // Standard error to its end; on the way, the CPU times from 2 s after the
  // start (past the start-up) to 9 s (before the end of a 10 s run).
  constexpr int64_t kFromNs = 2000000000, kToNs = 9000000000;
  int samples = 0;
  double cpu_at[2] = {}, x_at[2] = {};
  int64_t t_at[2] = {};
  for (;;) {
    const int64_t left = t0 + (samples == 0 ? kFromNs : kToNs) - now_ns();
    if (samples < 2 && left <= 0) {
      cpu_at[samples] = process_cpu_s(pid);
      x_at[samples] = process_cpu_s(xvfb);
      t_at[samples] = now_ns();
      ++samples;
      continue;
    }
    pollfd p{err[0], POLLIN, 0};
    if (poll(&p, 1, samples == 2 ? -1 : static_cast<int>(left / 1000000) + 1) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    r.err.append(buf, static_cast<size_t>(n));
  }
  close(err[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const int64_t t1 = now_ns();
  r.wall_s = static_cast<double>(t1 - t0) / 1e9;
  usleep(200000);  // the server done with the last requests
  const double x1 = process_cpu_s(xvfb);
  r.x_cpu_s = x1 - x0;
  r.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (samples == 2) {
    r.steady_s = static_cast<double>(t_at[1] - t_at[0]) / 1e9;
    r.steady_cpu_s = cpu_at[1] - cpu_at[0];
    r.steady_x_cpu_s = x_at[1] - x_at[0];
  }
  unsigned long long presents = 0, pixels = 0;
  // The program's own count (FIGHTFRONT_PRESENT_STATS).
  if (const size_t line = r.err.find(" presents, "); line != std::string::npos)
    if (const size_t start = r.err.rfind("fightfront: ", line); start != std::string::npos)
      std::sscanf(r.err.c_str() + start, "fightfront: %llu presents, %llu pixels", &presents, &pixels);
  r.presents = static_cast<long>(presents);
  r.pixels = static_cast<double>(pixels);
  r.ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 6);
  return r;
}

// Each figure the median of three runs.
Shown median_of_three(const std::vector<std::string>& args, const std::vector<std::string>& env, pid_t xvfb) {
  std::vector<Shown> runs;
  for (int i = 0; i < 3; ++i) {
    runs.push_back(run_shown(args, env, xvfb));
    if (!runs.back().ok) return runs.back();
  }
  const auto median = [&runs](double Shown::*field) {
    std::vector<double> v;
    for (const Shown& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return v[1];
  };
  Shown m = runs[1];
  for (double Shown::*f :
       {&Shown::wall_s, &Shown::cpu_s, &Shown::x_cpu_s, &Shown::steady_s, &Shown::steady_cpu_s, &Shown::steady_x_cpu_s})
    m.*f = median(f);
  return m;
}

void report_shown(const char* what, const Shown& r) {
  if (!r.ok) {
    std::printf("  %-36s FAILED: %s\n", what, r.err.c_str());
    return;
  }
  std::printf("  %-36s program %5.2f %% of a core, X server %5.2f %%; from 2 s to 9 s %5.2f %%, X %5.2f %%", what,
              100.0 * r.cpu_s / r.wall_s, 100.0 * r.x_cpu_s / r.wall_s, 100.0 * r.steady_cpu_s / r.steady_s,
              100.0 * r.steady_x_cpu_s / r.steady_s);
  if (r.presents > 0)
    std::printf(", %.1f presents/s, %.1f Mpixel/s", static_cast<double>(r.presents) / r.wall_s,
                r.pixels / r.wall_s / 1e6);
  std::printf("\n");
}

// The title menu in the program and in the bare floor, on a display of
// `size`; `extra` the program's options (the window or full screen).
void title_menu(const char* size, int w, int h, bool full, const std::vector<std::string>& extra, bool pads) {
  char spec[32];
  std::snprintf(spec, sizeof spec, "%sx24", size);
  const pid_t xvfb = start_xvfb(spec);
  if (xvfb < 0) {
    std::printf("  skipped: Xvfb not available\n");
    return;
  }
  const int32_t ticks = 182;  // 10 s, inside the menu's idle timeout of 200 ticks
  std::vector<std::string> args = {FIGHTFRONT_BINARY,
                                   "--data",
                                   benchruns::data_dir(),
                                   "--video",
                                   "window",
                                   "--no-sound",
                                   "--seed",
                                   "1",
                                   "--state",
                                   "/tmp/bench_wait_menu.vga",
                                   "--max-ticks",
                                   std::to_string(ticks)};
  args.insert(args.end(), extra.begin(), extra.end());
  const std::string stats = "FIGHTFRONT_PRESENT_STATS=1";
  const Shown program = median_of_three(args, {stats}, xvfb);
  report_shown("fightfront", program);
  if (program.ok && program.presents > 0) {
    const double rate = static_cast<double>(program.presents) / program.wall_s;
    char r[32], sec[32], ws[16], hs[16];
    std::snprintf(r, sizeof r, "%.3f", rate);
    std::snprintf(sec, sizeof sec, "%.3f", program.wall_s);
    std::snprintf(ws, sizeof ws, "%d", w);
    std::snprintf(hs, sizeof hs, "%d", h);
    report_shown("bare SDL2, whole picture, same rate",
                 median_of_three({self_path, "bare", ws, hs, full ? "1" : "0", r, sec}, {}, xvfb));
  }
  if (pads) {
    const std::string script = "/tmp/bench_wait_pads.txt";
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
      std::fputs("0 attach 1 Idle pad 1\n0 attach 2 Idle pad 2\n", f);
      std::fclose(f);
    }
    report_shown("fightfront, two game pads idle",
                 median_of_three(args, {stats, "FIGHTFRONT_PAD_SCRIPT=" + script}, xvfb));
    std::remove(script.c_str());
  }
  std::remove("/tmp/bench_wait_menu.vga");
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
}

// The cost of waiting: headless, in a window, and the window's start-up.
void wait_figures(int32_t ten_seconds) {
  std::printf("waiting on the real clock for %d ticks (10 s)\n", ten_seconds);
  report("headless", run_child("headless", ten_seconds));

  const pid_t xvfb = start_xvfb();
  if (xvfb < 0) {
    std::printf("window     skipped: Xvfb not available\n");
    return;
  }
  report("window", run_child("window", ten_seconds));

  std::vector<double> startup;
  for (int i = 0; i < 10; ++i) {
    usleep(500000);  // a user's start: the server done with the run before
    const Result r = run_child("window", 1);
    if (r.ok) startup.push_back(r.startup_ms);
  }
  if (!startup.empty()) {
    std::sort(startup.begin(), startup.end());
    std::printf("window start-up (exec to first picture, %zu runs): median %.1f ms, max %.1f ms\n", startup.size(),
                startup[startup.size() / 2], startup.back());
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "child") == 0) return child(argv[2], std::atoi(argv[3]), std::atoll(argv[4]));
  if (argc == 7 && std::strcmp(argv[1], "bare") == 0)
    return bare(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]) != 0, std::atof(argv[5]),
                std::atof(argv[6]));
  char exe[4096];
  const ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (len <= 0) return 1;
  exe[len] = 0;
  self_path = exe;
  const int32_t ten_seconds = 182;  // BIOS ticks
  const bool menu_only = argc == 2 && std::strcmp(argv[1], "menu") == 0;
  if (!menu_only) wait_figures(ten_seconds);
  std::printf("title menu, palette animated, 10 s, median of 3 runs:\n");
  std::printf(" scale 3 (960 x 720) on a 1920 x 1080 display\n");
  title_menu("1920x1080", 960, 720, false, {"--scale", "3"}, true);
  std::printf(" full screen on a 3840 x 2160 display, no window manager\n");
  title_menu("3840x2160", 3840, 2160, true, {"--fullscreen"}, false);
  return 0;
}
