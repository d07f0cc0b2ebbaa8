// The SDL2 window: the 320 x 200 picture shown 4:3 (rows stretched to 240
// per 200), host keys to set-1 bytes, Alt+Enter for full screen, F12 for a
// screenshot.
//
// Drawing goes through SDL's plain window framebuffer: the 8-bit picture is
// converted through the DAC into the window surface here, row by row, and
// repeated rows are copied. No renderer: under software GL one would cost
// several cores and a hundred megabytes for a 320 x 200 picture.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "full_path.h"
#include "host_internal.h"
#include "keymap_sdl.h"
#include "png.h"
#include "machine.h"

namespace host::internal {

namespace {

// Presents are at least this far apart (about 70 a second).
constexpr uint64_t kMinPresentMs = 14;
// Clock reads call the host every time; events are pumped at most this
// often when the caller does not wait.
constexpr uint64_t kMinPumpMs = 2;

constexpr int kPictureW = 320;
constexpr int kPictureH = 240;  // the 200 rows as a 4:3 monitor showed them

SDL_Window* window_ = nullptr;
bool fullscreen_ = false;

// What the window shows now, to tell when the display changed.
uint8_t shown_screen_[emu::kScreenBytes];
uint8_t shown_dac_[768];
uint8_t shown_mode_ = 0;
bool must_redraw_ = true;  // new surface, resize, expose: redraw all
bool present_pending_ = false;
uint64_t last_present_ms_ = 0;
uint64_t last_pump_ms_ = 0;

// The surface geometry the tables below were made for.
SDL_Surface* surface_ = nullptr;
int surface_w_ = 0;
int surface_h_ = 0;
PictureRect rect_;
std::vector<uint16_t> x_source_;  // picture column -> screen column

// Keys whose press was taken by the window (Alt+Enter's Enter, F12): their
// repeats and release are not given to the keyboard either.
bool taken_[SDL_NUM_SCANCODES];

bool display_changed() {
  const uint8_t mode = emu::video_mode();
  if (mode != shown_mode_) return true;
  if (mode == 3) return false;  // text mode shows black whatever memory holds
  return std::memcmp(emu::vga_memory, shown_screen_, emu::kScreenBytes) != 0 || std::memcmp(emu::dac(), shown_dac_, 768) != 0;
}

void update_geometry(SDL_Surface* s) {
  surface_ = s;
  surface_w_ = s->w;
  surface_h_ = s->h;
  rect_ = picture_rect(s->w, s->h);
  x_source_.resize(static_cast<size_t>(rect_.w));
  for (int x = 0; x < rect_.w; ++x)
    x_source_[static_cast<size_t>(x)] = static_cast<uint16_t>(static_cast<int64_t>(x) * emu::kScreenWidth / rect_.w);
}

// Writes one picture row of pixels of `Bytes` bytes each.
template <int Bytes>
void convert_row(uint8_t* dst, const uint8_t* src, const uint32_t* colour) {
  const int n = rect_.w / kPictureW;
  if (n >= 1 && rect_.w == n * kPictureW) {
    for (int sx = 0; sx < emu::kScreenWidth; ++sx) {
      const uint32_t c = colour[src[sx]];
      for (int k = 0; k < n; ++k, dst += Bytes) std::memcpy(dst, &c, Bytes);
    }
  } else {
    for (int x = 0; x < rect_.w; ++x, dst += Bytes)
      std::memcpy(dst, &colour[src[x_source_[static_cast<size_t>(x)]]], Bytes);
  }
}

template <int Bytes>
void draw_picture(SDL_Surface* s, const uint32_t* colour, bool black) {
  auto* base = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(rect_.y) * s->pitch +
               static_cast<ptrdiff_t>(rect_.x) * Bytes;
  const size_t row_bytes = static_cast<size_t>(rect_.w) * Bytes;
  int previous_source = -1;
  uint8_t* previous_row = nullptr;
  for (int y = 0; y < rect_.h; ++y) {
    uint8_t* row = base + static_cast<ptrdiff_t>(y) * s->pitch;
    const int source = black ? 0 : static_cast<int>(static_cast<int64_t>(y) * emu::kScreenHeight / rect_.h);
    if (source == previous_source) {
      std::memcpy(row, previous_row, row_bytes);
    } else if (black) {
      std::memset(row, 0, row_bytes);
    } else {
      convert_row<Bytes>(row, shown_screen_ + source * emu::kScreenWidth, colour);
    }
    previous_source = source;
    previous_row = row;
  }
}

void present(uint64_t now) {
  last_present_ms_ = now;
  present_pending_ = false;
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) {  // none now (mid-resize?): draw all on the next change
    must_redraw_ = true;
    return;
  }
  bool full = must_redraw_;
  if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
    update_geometry(s);
    full = true;
  }
  std::memcpy(shown_screen_, emu::vga_memory, emu::kScreenBytes);
  std::memcpy(shown_dac_, emu::dac(), 768);
  shown_mode_ = emu::video_mode();
  const bool black = shown_mode_ == 3;

  uint8_t rgb8[768];
  common::dac_to_rgb8(shown_dac_, rgb8, 256);
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) colour[i] = SDL_MapRGB(s->format, rgb8[3 * i], rgb8[3 * i + 1], rgb8[3 * i + 2]);

  if (full) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  if (rect_.w > 0 && rect_.h > 0) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    switch (s->format->BytesPerPixel) {
      case 4: draw_picture<4>(s, colour, black); break;
      case 3: draw_picture<3>(s, colour, black); break;
      case 2: draw_picture<2>(s, colour, black); break;
      default: break;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
  if (full || rect_.w <= 0 || rect_.h <= 0) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect r{rect_.x, rect_.y, rect_.w, rect_.h};
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
  must_redraw_ = false;
}

// Presents a change now, or marks it for when the rate allows.
void present_if_changed(uint64_t now) {
  if (!must_redraw_ && !present_pending_ && !display_changed()) return;
  if (now - last_present_ms_ >= kMinPresentMs)
    present(now);
  else
    present_pending_ = true;
}

void send_key(SDL_Scancode scancode, bool release) {
  const common::PcKey* key = pc_key_for_scancode(scancode);
  if (key == nullptr) return;
  if (key->extended) emu::host_key_byte(common::kExtendedPrefix);
  emu::host_key_byte(release ? static_cast<uint8_t>(key->make | common::kBreakBit) : key->make);
}

void toggle_fullscreen() {
  const bool want = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
  if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = want;
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  must_redraw_ = true;
}

void screenshot() {
  const std::string name = reserve_screenshot_name(emu::calendar_time());
  if (name.empty()) {
    const int error = errno;
    std::fprintf(stderr, "fightfront: cannot create a screenshot file in the current directory %s: %s\n",
                 common::full_path(".").c_str(), std::strerror(error));
    return;
  }
  if (emu::write_screen_png(name)) {
    std::fprintf(stderr, "fightfront: screenshot %s\n", common::full_path(name).c_str());
  } else {
    std::fprintf(stderr, "fightfront: cannot write the screenshot %s\n", common::full_path(name).c_str());
    std::remove(name.c_str());
  }
}

void handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: emu::request_quit(); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: emu::request_quit(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: must_redraw_ = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc < 0 || sc >= SDL_NUM_SCANCODES) break;
      if (e.key.repeat != 0) {  // the keyboard's own repeat of a held key
        if (!taken_[sc]) send_key(sc, false);
        break;
      }
      if (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) {
        taken_[sc] = true;
        toggle_fullscreen();
        break;
      }
      if (sc == SDL_SCANCODE_F12) {
        taken_[sc] = true;
        screenshot();
        break;
      }
      taken_[sc] = false;
      send_key(sc, false);
      break;
    }
    case SDL_KEYUP: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc < 0 || sc >= SDL_NUM_SCANCODES) break;
      if (taken_[sc]) {
        taken_[sc] = false;
        break;
      }
      send_key(sc, true);
      break;
    }
    default: break;
  }
}

void pump_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) handle_event(e);
}

}  // namespace

PictureRect picture_rect(int window_w, int window_h) {
  PictureRect r;
  if (window_w <= 0 || window_h <= 0) return r;
  const int n = std::min(window_w / kPictureW, window_h / kPictureH);
  if (n >= 1) {
    r.w = n * kPictureW;
    r.h = n * kPictureH;
  } else if (static_cast<int64_t>(window_w) * 3 <= static_cast<int64_t>(window_h) * 4) {
    r.w = window_w;
    r.h = std::max(1, window_w * 3 / 4);
  } else {
    r.h = window_h;
    r.w = std::max(1, window_h * 4 / 3);
  }
  r.x = (window_w - r.w) / 2;
  r.y = (window_h - r.h) / 2;
  return r;
}

std::string reserve_screenshot_name(int64_t calendar_seconds) {
  const std::time_t t = static_cast<std::time_t>(calendar_seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return {};
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 0; n < 1000; ++n) {
    std::string name = std::string("screenshot-") + stamp;
    if (n > 0) name += "-" + std::to_string(n);
    name += ".png";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

bool window_open(const HostConfig& config, std::string& why) {
  // A software framebuffer, not a texture behind a renderer; and no
  // compositor bypass, which makes some desktops flicker or stall when the
  // window is redrawn.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host has its own
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Only a desktop the user sits at counts as a display. Left to itself,
  // SDL would fall back to its invisible "offscreen" driver (a window no
  // one sees or types into) or take over the console through KMS/DRM; a
  // user who wants those names them in SDL_VIDEODRIVER.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen == nullptr || *chosen == '\0') {
    std::string drivers;
    if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') drivers = "x11";
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w != nullptr && *w != '\0')
      drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
      why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') why += std::string(", DISPLAY=") + d;
    return false;
  }
  int scale = config.scale < 1 ? 1 : config.scale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    while (scale > 1 && (scale * kPictureW > usable.w || scale * kPictureH > usable.h)) --scale;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("fightfront", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * kPictureW,
                             scale * kPictureH, flags);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    why = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  fullscreen_ = config.fullscreen;
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  SDL_StopTextInput();  // key positions only: no text input, no input method
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_TEXTINPUT,
                      SDL_TEXTEDITING, SDL_KEYMAPCHANGED})
    SDL_EventState(type, SDL_IGNORE);
  std::memset(taken_, 0, sizeof taken_);
  surface_ = nullptr;
  surface_w_ = surface_h_ = 0;
  must_redraw_ = true;
  present_pending_ = false;
  const uint64_t now = SDL_GetTicks64();
  present(now);
  last_pump_ms_ = now;
  return true;
}

void window_service(uint32_t wait_ms) {
  uint64_t now = SDL_GetTicks64();
  if (wait_ms == 0 && now - last_pump_ms_ < kMinPumpMs) {
    if (present_pending_ && now - last_present_ms_ >= kMinPresentMs) present(now);
    return;
  }
  last_pump_ms_ = now;
  pump_events();
  present_if_changed(now);
  const uint64_t deadline = now + wait_ms;
  while (!emu::quit_requested() && !signal_pending()) {
    now = SDL_GetTicks64();
    if (present_pending_ && now - last_present_ms_ >= kMinPresentMs) present(now);
    if (now >= deadline) break;
    uint64_t timeout = deadline - now;
    if (present_pending_ && last_present_ms_ + kMinPresentMs > now)
      timeout = std::min(timeout, last_present_ms_ + kMinPresentMs - now);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(timeout)) != 0) {
      handle_event(e);
      pump_events();
      if (must_redraw_) present_if_changed(SDL_GetTicks64());  // exposed or resized meanwhile
    }
    last_pump_ms_ = SDL_GetTicks64();
  }
}

void window_close() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace host::internal
