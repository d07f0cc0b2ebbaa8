// Asks a window to close as a window manager does: a WM_DELETE_WINDOW
// client message. (xdotool's windowclose destroys the window instead.)
// The X library is loaded at run time, as SDL itself loads it.
//
//   window_wm_close WINDOW_ID
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// LeakSanitizer finds this hook by its plain C name; the X library stays loaded until the process
// ends.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_wm_close WINDOW_ID\n");
    return 2;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (x11 == nullptr) {
    std::fprintf(stderr, "window_wm_close: %s\n", dlerror());
    return 1;
  }
  // The casts are unchecked, so each signature must match the declaration in Xlib.h.
  auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto intern_atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
  auto send_event = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
  auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  if (!open_display || !intern_atom || !send_event || !sync || !close_display) {
    std::fprintf(stderr, "window_wm_close: libX11 lacks a function\n");
    return 1;
  }
  // A null name selects the display in the DISPLAY environment variable.
  Display* display = open_display(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_wm_close: cannot open the display\n");
    return 1;
  }
  // Base 0 takes decimal as well as hexadecimal with a 0x prefix, so 26 and 0x1a name the same
  // window.
  const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
  // Format 32 makes the payload an array of longs, which is why data.l is filled below.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  send_event(display, window, False, NoEventMask, &event);
  // Xlib buffers requests; this sends them and waits until the server has processed them.
  sync(display, False);
  close_display(display);
  return 0;
}
