// What the window test needs from the X server beyond xdotool:
//   window_x11 close WINDOW_ID       ask the window to close as a window
//                                    manager does (WM_DELETE_WINDOW);
//                                    xdotool's windowclose destroys it
//   window_x11 grab WINDOW_ID FILE   the window's pixels as a binary PPM
//   window_x11 cursor                "shown" or "hidden": whether the
//                                    pointer's cursor has a visible pixel
//   window_x11 workarea X Y W H      the usable area of the display, as a
//                                    window manager with a panel sets it
//                                    (_NET_WORKAREA on the root window):
//                                    prints "set", then stays connected
//                                    until killed (the server forgets it
//                                    when its last client goes)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// One 8-bit colour channel of a TrueColor pixel.
unsigned char channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  return static_cast<unsigned char>((pixel & mask) >> __builtin_ctzl(mask));
}

}  // namespace

int main(int argc, char** argv) {
  const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
  const bool grab = argc == 4 && std::strcmp(argv[1], "grab") == 0;
  const bool cursor = argc == 2 && std::strcmp(argv[1], "cursor") == 0;
  const bool workarea = argc == 6 && std::strcmp(argv[1], "workarea") == 0;
  if (!close && !grab && !cursor && !workarea) {
    std::fprintf(stderr, "usage: window_x11 close WINDOW_ID | grab WINDOW_ID FILE | cursor | workarea X Y W H\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_x11: cannot open the display\n");
    return 1;
  }
  int rc = 0;
  if (workarea) {
    long area[4];
    for (int i = 0; i < 4; ++i) area[i] = std::strtol(argv[2 + i], nullptr, 10);
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
    XSync(display, False);
    std::printf("set\n");
    std::fflush(stdout);
    for (XEvent event;;) XNextEvent(display, &event);
  }
  if (cursor) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) {
      std::fprintf(stderr, "window_x11: no cursor image\n");
      rc = 1;
    } else {
      bool visible = false;
      for (int i = 0; i < image->width * image->height; ++i) visible = visible || (image->pixels[i] >> 24) != 0;
      std::printf("%s\n", visible ? "shown" : "hidden");
      XFree(image);
    }
    XCloseDisplay(display);
    return rc;
  }
  const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
  if (close) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
  } else {
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes) != 0)
      image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    std::FILE* out = image != nullptr ? std::fopen(argv[3], "wb") : nullptr;
    if (out == nullptr) {
      std::fprintf(stderr, "window_x11: cannot grab window %s into %s\n", argv[2], argv[3]);
      rc = 1;
    } else {
      std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
      for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
          const unsigned long p = image->f.get_pixel(image, x, y);
          const unsigned char rgb[3] = {channel(p, image->red_mask), channel(p, image->green_mask),
                                        channel(p, image->blue_mask)};
          std::fwrite(rgb, 1, 3, out);
        }
      std::fclose(out);
    }
    if (image != nullptr) image->f.destroy_image(image);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return rc;
}
