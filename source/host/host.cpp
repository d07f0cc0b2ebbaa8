// The host: the SDL2 window, or headless. Also turns SIGINT, SIGTERM and
// SIGHUP into quit requests; the handler only sets a flag, acted on at a
// service call.
#include "host.h"

#include <signal.h>

#include <csignal>
#include <cstdio>

#include "host_internal.h"
#include "machine.h"
#include "replace_file.h"

namespace host {

namespace {

volatile std::sig_atomic_t signal_arrived_ = 0;
volatile std::sig_atomic_t signals_seen_ = 0;
bool handlers_installed_ = false;
bool window_ = false;
bool open_ = false;

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal asks the run to quit. A second one, while the first is
// being acted on, ends the program at once, as the user pressing Ctrl+C
// twice expects: the temporary files of writes under way go first, then the
// signal takes its default course.
extern "C" void on_signal(int sig) {
  if (signals_seen_ != 0) {
    common::remove_temporary_files();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    return;
  }
  signals_seen_ = 1;
  signal_arrived_ = 1;
}

}  // namespace

void install_signal_handlers() {
  if (handlers_installed_) return;
  handlers_installed_ = true;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int sig : kQuitSignals) sigaddset(&action.sa_mask, sig);
  // System calls the signal interrupts carry on; the flag is seen at the
  // next service call.
  action.sa_flags = SA_RESTART;
  for (int sig : kQuitSignals) sigaction(sig, &action, nullptr);
  // A closed pipe on standard output or error is a failed write, never the
  // end of the run.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

namespace internal {

bool signal_pending() { return signal_arrived_ != 0; }

}  // namespace internal

void open(const HostConfig& config) {
  if (open_) close();
  install_signal_handlers();  // when start-up has not already
  window_ = false;
  if (config.video != HostConfig::Video::Headless) {
    std::string why;
    window_ = internal::window_open(config, why);
    if (!window_) std::fprintf(stderr, "fightfront: no display (%s), running headless\n", why.c_str());
  }
  open_ = true;
}

bool is_window() { return open_ && window_; }

void service(uint32_t wait_ms) {
  if (signal_arrived_ != 0) {
    signal_arrived_ = 0;
    emu::request_quit();
  }
  if (emu::quit_requested()) wait_ms = 0;  // let the caller act on it now
  if (window_)
    internal::window_service(wait_ms);
  else
    internal::headless_service(wait_ms);
  if (signal_arrived_ != 0) {
    signal_arrived_ = 0;
    emu::request_quit();
  }
}

void close() {
  if (open_ && window_) internal::window_close();
  window_ = false;
  open_ = false;
}

}  // namespace host
