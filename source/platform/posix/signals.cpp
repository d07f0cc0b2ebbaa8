#include "signals.h"

#include <signal.h>

#include <csignal>

#include "files.h"

namespace platform {

namespace {

volatile std::sig_atomic_t request_arrived_ = 0;
volatile std::sig_atomic_t requests_seen_ = 0;
bool installed_ = false;

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void on_quit_signal(int sig) {
  if (requests_seen_ != 0) {
    remove_temporary_files();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    return;
  }
  requests_seen_ = 1;
  request_arrived_ = 1;
}

}  // namespace

void catch_quit_requests() {
  if (installed_) return;
  installed_ = true;
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  for (int sig : kQuitSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;
  for (int sig : kQuitSignals) sigaction(sig, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool quit_request_pending() { return request_arrived_ != 0; }

bool take_quit_request() {
  if (request_arrived_ == 0) return false;
  request_arrived_ = 0;
  return true;
}

}  // namespace platform
