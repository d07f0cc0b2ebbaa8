// The SDL window's dealings with X11 itself, through libX11 (the library
// SDL's own X11 driver uses).
#include "window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host::internal {

namespace {

// SDL wakes its own wait for events with a message to the window, sent on
// a second connection to the X server; when the window goes right after
// (closed by the window manager), that message can reach the server after
// the window is gone, and X's default handler for the error ends the
// program with exit code 1. Such a message is harmless: the handler set
// here lets it pass, and any other error goes on to the handler found.
int (*x_error_before_)(Display*, XErrorEvent*) = nullptr;

extern "C" int x_error(Display* display, XErrorEvent* e) {
  constexpr unsigned char kSendEvent = 25;  // X_SendEvent
  if (e->request_code == kSendEvent && e->error_code == BadWindow) return 0;
  return x_error_before_ != nullptr ? x_error_before_(display, e) : 0;
}

}  // namespace

// Without a window manager (X alone, as in a kiosk or a cabinet) nothing
// acts on a request for full screen, while SDL would hand over a surface of
// the display's size for the window of the old size, cropping the picture.
bool x11_window_manager_present(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  // An EWMH window manager names its check window on the root window.
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const bool found = XGetWindowProperty(d, XDefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                        &after, &data) == Success &&
                     type == XA_WINDOW && items == 1;
  if (data != nullptr) XFree(data);
  return found;
}

void x11_tolerate_late_wakeups() {
  static bool done = false;
  if (done) return;
  done = true;
  x_error_before_ = XSetErrorHandler(x_error);
}

void system_window_opened(SDL_Window* /*window*/) {}

}  // namespace host::internal
