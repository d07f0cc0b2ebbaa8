#include "signals.h"

#include <signal.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <csignal>

#include "files.h"

namespace platform {

namespace {

volatile std::sig_atomic_t request_arrived_ = 0;
volatile std::sig_atomic_t requests_seen_ = 0;
bool installed_ = false;

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

#if defined(__EMSCRIPTEN__)
// Under Node a signal reaches the program as an event of Node's loop, which
// runs while the program yields (the clock's wait, and now and then on the
// virtual clock): the handler there asks this function what to do. The
// first request raises the flag, as on_quit_signal does; a second one
// removes the temporary files and returns 1, and the handler then lets the
// signal end the process. In a web page there is no process, and nothing is
// installed.
extern "C" EMSCRIPTEN_KEEPALIVE int platform_node_quit_signal() {
  if (requests_seen_ != 0) {
    remove_temporary_files();
    return 1;
  }
  requests_seen_ = 1;
  request_arrived_ = 1;
  return 0;
}

// clang-format off
EM_JS(void, catch_node_signals, (), {
  if (typeof process != "object" || typeof process.on != "function") return;
  ["SIGINT", "SIGTERM", "SIGHUP"].forEach(function(name) {
    process.on(name, function() {
      if (_platform_node_quit_signal()) {
        process.removeAllListeners(name);
        process.kill(process.pid, name);
      }
    });
  });
});
// clang-format on
#endif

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
#if defined(__EMSCRIPTEN__)
  catch_node_signals();
  return;
#endif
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
