// The window on Windows: no X, so there is always a window manager (the
// system's own) and no X error to tolerate; and the end of the session,
// which a program with a window hears of there, not as a console's event.
#include <SDL.h>
#include <SDL_syswm.h>

#include "window_x11.h"

// windows.h after SDL's: SDL_syswm.h has its own view of it.
// clang-format off
#include <windows.h>
// clang-format on

#include "machine.h"

namespace host::internal {

namespace {

WNDPROC sdl_window_proc_ = nullptr;

// Log-off or shut-down asks first (WM_QUERYENDSESSION): the run ends as its
// quit does, and the session waits for it (the system names the reason
// while it waits; the program's end lets the session go on). A session that
// ends regardless (WM_ENDSESSION) asks for the quit all the same.
LRESULT CALLBACK session_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_QUERYENDSESSION) {
    emu::request_quit();
    ::ShutdownBlockReasonCreate(window, L"fightfront is handing its match set-up over and ends in a moment");
    return FALSE;
  }
  if (message == WM_ENDSESSION && wparam != 0) {
    emu::request_quit();
    return 0;
  }
  return ::CallWindowProcW(sdl_window_proc_, window, message, wparam, lparam);
}

}  // namespace

bool x11_window_manager_present(SDL_Window* /*window*/) { return true; }

void x11_tolerate_late_wakeups() {}

void system_window_opened(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) return;
  const HWND hwnd = info.info.win.window;
  sdl_window_proc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(session_window_proc)));
}

}  // namespace host::internal
