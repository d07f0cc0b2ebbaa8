// What the window tests need from the X server beyond xdotool:
//   window_x11 close WINDOW_ID       ask the window to close as a window
//                                    manager does (WM_DELETE_WINDOW);
//                                    xdotool's windowclose destroys it
//   window_x11 grab WINDOW_ID FILE   the window's pixels as a binary PPM
//   window_x11 cursor                "shown" or "hidden": whether the
//                                    pointer's cursor has a visible pixel
// The X libraries are loaded at run time, as SDL itself loads them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

template <typename F>
F symbol(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  if (p == nullptr) {
    std::fprintf(stderr, "window_x11: libX11 lacks %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<F>(p);
}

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
  if (!close && !grab && !cursor) {
    std::fprintf(stderr, "usage: window_x11 close WINDOW_ID | grab WINDOW_ID FILE | cursor\n");
    return 2;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (x11 == nullptr) {
    std::fprintf(stderr, "window_x11: %s\n", dlerror());
    return 1;
  }
  auto open_display = symbol<Display* (*)(const char*)>(x11, "XOpenDisplay");
  auto close_display = symbol<int (*)(Display*)>(x11, "XCloseDisplay");
  auto sync = symbol<int (*)(Display*, Bool)>(x11, "XSync");
  Display* display = open_display(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_x11: cannot open the display\n");
    return 1;
  }
  int rc = 0;
  if (cursor) {
    void* xfixes = dlopen("libXfixes.so.3", RTLD_NOW);
    if (xfixes == nullptr) {
      std::fprintf(stderr, "window_x11: %s\n", dlerror());
      return 1;
    }
    auto get_cursor = symbol<XFixesCursorImage* (*)(Display*)>(xfixes, "XFixesGetCursorImage");
    auto free = symbol<int (*)(void*)>(x11, "XFree");
    XFixesCursorImage* image = get_cursor(display);
    if (image == nullptr) {
      std::fprintf(stderr, "window_x11: no cursor image\n");
      rc = 1;
    } else {
      bool visible = false;
      for (int i = 0; i < image->width * image->height; ++i) visible = visible || (image->pixels[i] >> 24) != 0;
      std::printf("%s\n", visible ? "shown" : "hidden");
      free(image);
    }
    close_display(display);
    return rc;
  }
  const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
  if (close) {
    auto intern_atom = symbol<Atom (*)(Display*, const char*, Bool)>(x11, "XInternAtom");
    auto send_event = symbol<Status (*)(Display*, Window, Bool, long, XEvent*)>(x11, "XSendEvent");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    send_event(display, window, False, NoEventMask, &event);
  } else {
    auto get_attributes = symbol<Status (*)(Display*, Window, XWindowAttributes*)>(x11, "XGetWindowAttributes");
    auto get_image =
        symbol<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(x11, "XGetImage");
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (get_attributes(display, window, &attributes) != 0)
      image = get_image(display, window, 0, 0, static_cast<unsigned>(attributes.width),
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
  sync(display, False);
  close_display(display);
  return rc;
}
