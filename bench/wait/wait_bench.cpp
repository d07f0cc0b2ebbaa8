// The cost of a program that only waits, as frame pacing does: it boots the
// emulated PC with the real clock and reads clock() over and over for ten
// seconds. Measured on the whole child process: CPU time (wait4's rusage)
// as a share of one core, and peak resident memory (the child's VmHWM: the
// rusage figure would count the forking parent's pages too). Headless, and in a
// window under a private Xvfb with one DAC entry changing every 2 ticks so
// that the window is redrawn each time. Also the window's start-up: from
// just before exec to boot() returning with the first picture presented.
//
//   bench_wait            run everything, print the figures
//   bench_wait child MODE TICKS T0_NS   (used by the driver)
#include <fcntl.h>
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

#include "host.h"
#include "machine.h"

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

pid_t start_xvfb() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "child") == 0)
    return child(argv[2], std::atoi(argv[3]), std::atoll(argv[4]));
  char exe[4096];
  const ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (len <= 0) return 1;
  exe[len] = 0;
  self_path = exe;
  const int32_t ten_seconds = 182;  // BIOS ticks

  std::printf("waiting on the real clock for %d ticks (10 s)\n", ten_seconds);
  report("headless", run_child("headless", ten_seconds));

  const pid_t xvfb = start_xvfb();
  if (xvfb < 0) {
    std::printf("window     skipped: Xvfb not available\n");
    return 0;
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
  return 0;
}
