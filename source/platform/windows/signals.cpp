// Quit requests on Windows: the console's control events. Ctrl+C and
// Ctrl+Break in the console, its window closed, the user logging off and the
// system shutting down each end the run as a quit does (the handler runs in
// a thread of its own, which the system makes for it).
#include "signals.h"

#include "files.h"
#include "system.h"

namespace platform {

namespace {

volatile LONG request_arrived_ = 0;
volatile LONG requests_seen_ = 0;
bool installed_ = false;

// How long the handler holds the system back after the window of the
// console was closed, or the session ends: the system ends the process when
// the handler returns (and at the latest after 5 s for a closed console).
// Meanwhile the run ends on its own, as its quit does.
constexpr DWORD kEndingMs = 10000;

BOOL WINAPI on_console_event(DWORD event) {
  if (::InterlockedCompareExchange(&requests_seen_, 1, 0) != 0) {
    // A second request: at once, after the temporary files of writes under
    // way are gone. The next handler is the system's, which ends the process.
    remove_temporary_files();
    return FALSE;
  }
  ::InterlockedExchange(&request_arrived_, 1);
  ::SetEvent(windows::quit_event());
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) ::Sleep(kEndingMs);
  return TRUE;
}

}  // namespace

namespace windows {

HANDLE quit_event() {
  static const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

}  // namespace windows

void catch_quit_requests() {
  if (installed_) return;
  installed_ = true;
  windows::quit_event();  // made now, not in the handler's thread
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool quit_request_pending() { return request_arrived_ != 0; }

bool take_quit_request() { return ::InterlockedExchange(&request_arrived_, 0) != 0; }

}  // namespace platform
