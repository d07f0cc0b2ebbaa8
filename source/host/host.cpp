// The host: the SDL2 window, or headless. Also turns the platform's quit
// requests (SIGINT, SIGTERM, SIGHUP) into the machine's, at a service call.
#include "host.h"

#include <cstdio>

#include "host_internal.h"
#include "machine.h"
#include "signals.h"

namespace host {

namespace {

bool window_ = false;
bool open_ = false;

}  // namespace

void install_signal_handlers() { platform::catch_quit_requests(); }

namespace internal {

bool signal_pending() { return platform::quit_request_pending(); }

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
  if (platform::take_quit_request()) emu::request_quit();
  if (emu::quit_requested()) wait_ms = 0;  // let the caller act on it now
  if (window_)
    internal::window_service(wait_ms);
  else
    internal::headless_service(wait_ms);
  if (platform::take_quit_request()) emu::request_quit();
}

void close() {
  if (open_ && window_) internal::window_close();
  window_ = false;
  open_ = false;
}

}  // namespace host
