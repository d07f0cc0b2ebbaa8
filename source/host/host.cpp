// The host: the SDL2 window, or headless. Also turns SIGINT and SIGTERM into
// quit requests; the handler only sets a flag, acted on at a service call.
#include "host.h"

#include <signal.h>

#include <csignal>
#include <cstdio>

#include "host_internal.h"
#include "machine.h"

namespace host {

namespace {

volatile std::sig_atomic_t signal_arrived_ = 0;
bool window_ = false;
bool open_ = false;

extern "C" void on_signal(int) { signal_arrived_ = 1; }

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // A second signal while the first is being acted on ends the program at
  // once, as the user pressing Ctrl+C twice expects.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

namespace internal {

bool signal_pending() { return signal_arrived_ != 0; }

}  // namespace internal

void open(const HostConfig& config) {
  if (open_) close();
  install_signal_handlers();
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
