// The SDL2 window: the 320 x 200 picture shown 4:3 (rows stretched to 240
// per 200), whole multiples or the largest fit; host keys and game pads to
// set-1 bytes; Alt+Enter for full screen, F12 for a screenshot.
//
// Drawing goes through SDL's plain window framebuffer: the 8-bit picture is
// converted through the DAC into the window surface, and only the part of
// the display that changed since the last present is drawn and handed to
// the window system. No renderer: under software GL one would cost several
// cores and a hundred megabytes for a 320 x 200 picture.
//
// Pads are read at the service points, never by a polling loop of SDL's:
// joysticks are not updated by SDL's event pump (which would turn every
// wait for events into a 1 ms polling loop while a pad is plugged in) but
// here, at each pump and at the end of each wait, so a pad's press reaches
// the keyboard at the same tick boundary as a key pressed at that moment.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "clock.h"
#include "controls_internal.h"
#include "files.h"
#include "full_path.h"
#include "host_internal.h"
#include "machine.h"
#include "png.h"
#include "read_file.h"
#include "replace_file.h"
#include "window_x11.h"

namespace host::internal {

namespace {

SDL_Window* window_ = nullptr;
Scaling scaling_ = Scaling::Integer;
bool fullscreen_ = false;
bool own_fullscreen_ = false;  // filling the display ourselves: no window manager
SDL_Rect windowed_{};          // where the window was before that
bool cursor_hidden_ = false;

// What the window shows now, and when it presents.
Presenter presenter_;
bool must_redraw_ = true;   // a new surface or a new size: redraw all
bool must_repush_ = false;  // exposed: hand all of the surface to the window again

// The surface geometry the scaler was made for.
SDL_Surface* surface_ = nullptr;
int surface_w_ = 0;
int surface_h_ = 0;
Scaler scaler_;

// Keys whose press was taken by the window (Alt+Enter's Enter, F12): their
// repeats and release are not given to the keyboard either.
bool taken_[SDL_NUM_SCANCODES];

// Game pads, each given to a player (or waiting for one: player -1).
struct OpenPad {
  SDL_GameController* controller = nullptr;
  Pad pad;
  std::string name;
  std::string guid;
};
std::vector<OpenPad> pads_;
std::array<std::string, kPlayers> wanted_pads_;
bool pads_up_ = false;  // SDL's game-controller subsystem is running
bool virtual_pads_ = false;
uint64_t virtual_next_ = UINT64_MAX;  // ms from opened_ms_
uint64_t opened_ms_ = 0;

// FIGHTFRONT_PRESENT_STATS: how many presents and pixels, told at close.
bool stats_ = false;
uint64_t presents_ = 0;
uint64_t present_pixels_ = 0;

void present(uint64_t now) {
  presenter_.presenting(now);
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) {  // none now (mid-resize?): draw all on the next change
    must_redraw_ = true;
    return;
  }
  bool full = must_redraw_;
  if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
    surface_ = s;
    surface_w_ = s->w;
    surface_h_ = s->h;
    scaler_.set_size(s->w, s->h, scaling_);
    full = true;
  }
  must_redraw_ = false;
  const bool whole = full || must_repush_;
  must_repush_ = false;
  if (full) presenter_.forget();
  const Changes changed = presenter_.take(machine_display());
  if (changed.empty() && !whole) return;

  uint32_t colour[256];
  colour_table(presenter_.dac(), colour,
               [s](uint8_t r, uint8_t g, uint8_t b) { return SDL_MapRGB(s->format, r, g, b); });

  if (full) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  const PixelBuffer buffer{static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h, s->format->BytesPerPixel};
  SDL_Rect rects[kMaxParts];
  int n = 0;
  uint64_t pixels = 0;
  for (int i = 0; i < changed.count; ++i) {
    scaler_.draw(buffer, presenter_.screen(), colour, changed.parts[i]);
    const PictureRect part = scaler_.rect_of(changed.parts[i]);
    if (part.w <= 0 || part.h <= 0 || n == kMaxParts) continue;
    rects[n++] = SDL_Rect{part.x, part.y, part.w, part.h};
    pixels += static_cast<uint64_t>(part.w) * static_cast<uint64_t>(part.h);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole || n == kMaxParts) {
    SDL_UpdateWindowSurface(window_);
    present_pixels_ += static_cast<uint64_t>(s->w) * static_cast<uint64_t>(s->h);
  } else if (n > 0) {
    SDL_UpdateWindowSurfaceRects(window_, rects, n);
    present_pixels_ += pixels;
  }
  ++presents_;
}

// Presents a change now, or marks it for when the rate allows.
void present_if_changed(uint64_t now) {
  if ((must_redraw_ || must_repush_ || presenter_.has_change(machine_display())) && presenter_.may_present(now))
    present(now);
}

// ---- Window size, full screen, cursor, icon ---------------------------------------------

// Window pixels per window coordinate: above 1 on a HiDPI display.
double pixel_ratio() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  return w > 0 && pw > 0 ? static_cast<double>(pw) / w : 1.0;
}

void show_cursor(bool show) {
  if (show != cursor_hidden_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  cursor_hidden_ = !show;
}

void set_fullscreen(bool want) {
  if (want == fullscreen_) return;
  if (own_fullscreen_ || (want && !x11_window_manager_present(window_))) {
    if (want) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect display;
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
      // The size first: the window system's report of the move then comes
      // with the new size, and no surface is made for the old one again.
      SDL_SetWindowSize(window_, display.w, display.h);
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_RaiseWindow(window_);
    } else {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    own_fullscreen_ = want;
    fullscreen_ = want;
  } else if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = want;
  }
  show_cursor(!fullscreen_);
  must_redraw_ = true;
}

// The pointer over the window, in window coordinates: hidden over the
// picture, shown over the bars beside it.
void pointer_at(int x, int y) {
  if (fullscreen_) {
    show_cursor(false);
    return;
  }
  const double r = pixel_ratio();
  const PictureRect& p = scaler_.rect();
  const int px = static_cast<int>(x * r), py = static_cast<int>(y * r);
  show_cursor(!(px >= p.x && px < p.x + p.w && py >= p.y && py < p.y + p.h));
}

// Keeps the window at least 320 x 240 pixels even where no window manager
// holds it to its minimum size.
void keep_minimum_size(int w, int h) {
  if (fullscreen_) return;
  const double r = pixel_ratio();
  const int min_w = static_cast<int>(std::ceil(kPictureW / r)), min_h = static_cast<int>(std::ceil(kPictureH / r));
  if (w < min_w || h < min_h) SDL_SetWindowSize(window_, std::max(w, min_w), std::max(h, min_h));
}

void set_icon() {
  static uint8_t rgba[kIconSize * kIconSize * 4];
  if (!face_icon(rgba)) return;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba, kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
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
    platform::remove_file(name);
  }
}

// ---- Pads ------------------------------------------------------------------------------

OpenPad* pad_by_instance(SDL_JoystickID id) {
  for (OpenPad& p : pads_)
    if (p.pad.instance == id) return &p;
  return nullptr;
}

// Gives waiting pads the players that are free, in the order they came.
void give_players() {
  std::array<bool, kPlayers> taken{};
  for (const OpenPad& p : pads_)
    if (p.pad.player >= 0) taken[static_cast<size_t>(p.pad.player)] = true;
  for (OpenPad& p : pads_) {
    if (p.pad.player >= 0) continue;
    p.pad.player = choose_pad_player(wanted_pads_, taken, p.guid, p.name);
    if (p.pad.player < 0) continue;
    taken[static_cast<size_t>(p.pad.player)] = true;
    std::fprintf(stderr, "fightfront: game pad \"%s\" (%s) is player %d\n", p.name.c_str(), p.guid.c_str(),
                 p.pad.player + 1);
  }
}

void pad_added(int device) {
  if (pad_by_instance(SDL_JoystickGetDeviceInstanceID(device)) != nullptr) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device);
  if (controller == nullptr) return;
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  OpenPad p;
  p.controller = controller;
  p.pad.instance = SDL_JoystickInstanceID(joystick);
  const char* name = SDL_GameControllerName(controller);
  p.name = name != nullptr ? name : "";
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
  p.guid = guid;
  pads_.push_back(p);
  give_players();
  if (pads_.back().pad.player < 0)
    std::fprintf(stderr, "fightfront: game pad \"%s\" (%s) waits: no player is free for it\n", p.name.c_str(),
                 p.guid.c_str());
}

void pad_removed(SDL_JoystickID id) {
  OpenPad* p = pad_by_instance(id);
  if (p == nullptr) return;
  pad_release_all(p->pad);  // a direction held as it was pulled out is let go
  if (p->pad.player >= 0)
    std::fprintf(stderr, "fightfront: game pad \"%s\" of player %d gone\n", p->name.c_str(), p->pad.player + 1);
  SDL_GameControllerClose(p->controller);
  pads_.erase(pads_.begin() + (p - pads_.data()));
  give_players();
}

// The pad buttons that play a key.
constexpr std::pair<Uint8, PadControl> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::DpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::DpadDown},
    {SDL_CONTROLLER_BUTTON_A, PadControl::A},
    {SDL_CONTROLLER_BUTTON_B, PadControl::B},
    {SDL_CONTROLLER_BUTTON_START, PadControl::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadControl::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadControl::RightShoulder},
};

void pad_button(const SDL_ControllerButtonEvent& e, uint64_t now) {
  OpenPad* p = pad_by_instance(e.which);
  if (p == nullptr) return;
  for (const auto& [button, control] : kPadButtons)
    if (button == e.button) pad_set(p->pad, control, e.state == SDL_PRESSED, now);
}

void pad_axis(const SDL_ControllerAxisEvent& e, uint64_t now) {
  OpenPad* p = pad_by_instance(e.which);
  if (p == nullptr) return;
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_stick(p->pad, 0, e.value, now);
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) pad_stick(p->pad, 1, e.value, now);
}

// A file of SDL game-controller mappings (gamecontrollerdb.txt is some
// 400 KiB): a regular file of at most 1 MiB, read whole, then given to SDL
// from memory, so that a pipe or a huge file never holds the start up.
void add_pad_mappings(const std::string& path) {
  constexpr size_t kMaxMappingsBytes = 1 << 20;
  const char* refused = nullptr;
  std::vector<char> text;
  switch (common::read_regular_file(path, kMaxMappingsBytes, text)) {
    case common::ReadFile::CannotOpen:
      refused = common::error_text(errno);
      break;
    case common::ReadFile::CannotRead:
      refused = "cannot read the file";
      break;
    case common::ReadFile::TooLarge:
      refused = "too large for a file of mappings (over 1 MiB)";
      break;
    case common::ReadFile::Read:
      break;
  }
  if (refused == nullptr &&
      SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1) < 0)
    refused = SDL_GetError();
  if (refused != nullptr)
    std::fprintf(stderr, "fightfront: %s: no game-controller mappings read: %s\n", path.c_str(), refused);
}

void open_pads(const HostConfig& config) {
  wanted_pads_ = config.pads;
  pads_.clear();
  // Joysticks are updated at the service points, not by SDL's event pump.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  pads_up_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_up_) return;
  if (!config.pad_mappings.empty()) add_pad_mappings(config.pad_mappings);
  virtual_pads_ = false;
  if (const char* script = std::getenv("FIGHTFRONT_PAD_SCRIPT"); script != nullptr && *script != '\0') {
    std::string error;
    if (!virtual_pads_load(script, error)) {
      std::fprintf(stderr, "fightfront: %s\n", error.c_str());
      std::exit(64);
    }
    virtual_pads_ = true;
    virtual_next_ = 0;
  }
}

void close_pads() {
  for (OpenPad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  if (virtual_pads_) virtual_pads_close();
  virtual_pads_ = false;
  if (pads_up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  pads_up_ = false;
}

// ---- Events ----------------------------------------------------------------------------

void handle_event(const SDL_Event& e, uint64_t now) {
  switch (e.type) {
    case SDL_QUIT:
      emu::request_quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          emu::request_quit();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          keep_minimum_size(e.window.data1, e.window.data2);
          // A size other than the surface's: a new surface comes. (The
          // window's own resizing, for full screen, has made it already.)
          const double r = pixel_ratio();
          if (std::lround(e.window.data1 * r) != surface_w_ || std::lround(e.window.data2 * r) != surface_h_)
            must_redraw_ = true;
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          must_repush_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      pointer_at(e.motion.x, e.motion.y);
      break;
    case SDL_KEYDOWN: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc < 0 || sc >= SDL_NUM_SCANCODES) break;
      const common::PcKey* key = bound_key(sc);
      if (e.key.repeat != 0) {  // the keyboard's own repeat of a held key
        if (!taken_[sc] && key != nullptr) key_repeat(*key);
        break;
      }
      if (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) {
        taken_[sc] = true;
        set_fullscreen(!fullscreen_);
        break;
      }
      if (sc == SDL_SCANCODE_F12) {
        taken_[sc] = true;
        screenshot();
        break;
      }
      taken_[sc] = false;
      if (key != nullptr) key_down(*key, false, now);
      break;
    }
    case SDL_KEYUP: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc < 0 || sc >= SDL_NUM_SCANCODES) break;
      if (taken_[sc]) {
        taken_[sc] = false;
        break;
      }
      if (const common::PcKey* key = bound_key(sc)) key_up(*key, false);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      pad_added(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      pad_removed(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      pad_button(e.cbutton, now);
      break;
    case SDL_CONTROLLERAXISMOTION:
      pad_axis(e.caxis, now);
      break;
    default:
      break;
  }
}

// The pads' state now, as events in SDL's queue.
void update_pads(uint64_t now) {
  if (!pads_up_) return;
  if (virtual_pads_ && virtual_next_ != UINT64_MAX && now >= opened_ms_ + virtual_next_)
    virtual_next_ = virtual_pads_run(now - opened_ms_);
  SDL_GameControllerUpdate();
}

// Handles what waits in SDL's queue without asking the window system again
// (SDL_PollEvent would, once per event).
void drain_events(uint64_t now) {
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle_event(e, now);
  send_pad_repeats(now);
}

void pump_events(uint64_t now) {
  update_pads(now);
  SDL_PumpEvents();
  drain_events(now);
}

// Milliseconds until the pads next need the host (a repeat, a scripted
// pad's next move), at most `limit`.
uint64_t pads_due_within(uint64_t now, uint64_t limit) {
  uint64_t due = next_pad_repeat_ms();
  if (virtual_pads_ && virtual_next_ != UINT64_MAX) due = std::min(due, opened_ms_ + virtual_next_);
  if (due == kNoRepeat) return limit;
  return due <= now ? 0 : std::min(limit, due - now);
}

bool absolute(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/';
}

// libwayland finds its display only through WAYLAND_SOCKET, an absolute
// WAYLAND_DISPLAY or the runtime folder (XDG_RUNTIME_DIR); without them it
// fails with a line of its own on standard error, which would come before
// the program's one line on running headless.
bool wayland_reachable() {
  const char* socket = std::getenv("WAYLAND_SOCKET");
  return (socket != nullptr && *socket != '\0') || absolute("WAYLAND_DISPLAY") || absolute("XDG_RUNTIME_DIR");
}

// SDL's video drivers in its own order, those that show nothing left out
// (and Wayland where it cannot be reached).
std::string shown_video_drivers() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
        std::strcmp(name, "evdev") == 0 ||  // the dummy driver with the console's keyboard
        (std::strcmp(name, "wayland") == 0 && !wayland_reachable()))
      continue;
    drivers += (drivers.empty() ? "" : ",") + std::string(name);
  }
  return drivers;
}

}  // namespace

int window_scale(int wanted, int usable_w, int usable_h, bool& too_large) {
  too_large = false;
  const auto fits = [](int n, int64_t w, int64_t h) {
    return n * int64_t{kPictureW} <= w && n * int64_t{kPictureH} <= h;
  };
  int largest = 1;
  while (fits(largest + 1, usable_w, usable_h)) ++largest;
  if (wanted > 0) {
    too_large = wanted > largest;
    return too_large ? largest : wanted;
  }
  int n = 1;
  while (fits(n + 1, int64_t{usable_w} * 3 / 4, int64_t{usable_h} * 3 / 4)) ++n;
  return n;
}

std::string reserve_screenshot_name(int64_t calendar_seconds) {
  std::tm local{};
  if (!platform::local_time(calendar_seconds, local)) return {};
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 0; n < 1000; ++n) {
    std::string name = std::string("screenshot-") + stamp;
    if (n > 0) name += "-" + std::to_string(n);
    name += ".png";
    if (std::FILE* f = platform::create_exclusive(name, 0644)) {
      std::fclose(f);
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
  // SDL's own choice of video driver among those that show a window (not
  // its invisible "offscreen" and "dummy" ones, which it falls back to when
  // there is no display), unless the user names one in SDL_VIDEODRIVER.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen == nullptr || *chosen == '\0') {
    const std::string drivers = shown_video_drivers();
    if (drivers.empty()) {
      why = "SDL has no video driver that shows a window";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  x11_tolerate_late_wakeups();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') why += std::string(", DISPLAY=") + d;
    return false;
  }
  scaling_ = config.scaling;
  set_key_bindings(config.keys);
  forget_held_keys();

  // Made hidden, so that its size can follow the display's pixels before it
  // is shown: on a HiDPI display a window coordinate is several pixels.
  window_ = SDL_CreateWindow("fightfront", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPictureW, kPictureH,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const double ratio = pixel_ratio();
  int scale = config.scale > 0 ? config.scale : 3;
  SDL_Rect usable;
  const bool usable_known = SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable) == 0;
  if (usable_known) {
    bool too_large = false;
    const int w = static_cast<int>(usable.w * ratio), h = static_cast<int>(usable.h * ratio);
    scale = window_scale(config.scale, w, h, too_large);
    if (too_large)
      std::fprintf(stderr, "fightfront: scale %d does not fit the display (%d x %d usable): using scale %d\n",
                   config.scale, w, h, scale);
  }
  const int window_w = static_cast<int>(std::lround(scale * kPictureW / ratio));
  const int window_h = static_cast<int>(std::lround(scale * kPictureH / ratio));
  SDL_SetWindowSize(window_, window_w, window_h);
  SDL_SetWindowMinimumSize(window_, static_cast<int>(std::ceil(kPictureW / ratio)),
                           static_cast<int>(std::ceil(kPictureH / ratio)));
  // Centred in the usable area (what panels and docks leave of the
  // display), which its scale was chosen to fit, not over a panel.
  if (usable_known)
    SDL_SetWindowPosition(window_, usable.x + std::max(0, (usable.w - window_w) / 2),
                          usable.y + std::max(0, (usable.h - window_h) / 2));
  else
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  set_icon();
  system_window_opened(window_);
  // Full screen before the window shows, so that it comes at its size
  // (and its surface is made once).
  fullscreen_ = false;
  own_fullscreen_ = false;
  cursor_hidden_ = false;
  if (config.fullscreen) set_fullscreen(true);
  SDL_ShowWindow(window_);
  if (SDL_GetWindowSurface(window_) == nullptr) {
    why = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_StopTextInput();  // key positions only: no text input, no input method
  for (Uint32 type :
       {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_KEYMAPCHANGED})
    SDL_EventState(type, SDL_IGNORE);
  std::memset(taken_, 0, sizeof taken_);
  open_pads(config);
  stats_ = std::getenv("FIGHTFRONT_PRESENT_STATS") != nullptr;
  presents_ = present_pixels_ = 0;
  surface_ = nullptr;
  surface_w_ = surface_h_ = 0;
  must_redraw_ = true;
  must_repush_ = false;
  // The first picture once the window system has told how the window came
  // out (a surface made before that may be made again), at the first
  // service; the pump is due then.
  const uint64_t now = SDL_GetTicks64();
  presenter_.start(now);
  opened_ms_ = now;
  return true;
}

void window_service(uint32_t wait_ms) {
  uint64_t now = SDL_GetTicks64();
  if (wait_ms == 0) {
    if (!presenter_.pump_due(now)) {
      if (presenter_.held_back_due(now)) present(now);
      return;
    }
    pump_events(now);
    present_if_changed(now);
    return;
  }
  // A wait: SDL's wait asks the window system for events before it sleeps.
  present_if_changed(now);
  const uint64_t deadline = now + wait_ms;
  while (!emu::quit_requested() && !signal_pending()) {
    now = SDL_GetTicks64();
    if (presenter_.held_back_due(now)) present(now);
    if (now >= deadline) break;
    uint64_t timeout = deadline - now;
    if (const uint64_t held = presenter_.held_back_wait(now); held > 0) timeout = std::min(timeout, held);
    timeout = pads_due_within(now, timeout);
    SDL_Event e;
    if (timeout > 0 && SDL_WaitEventTimeout(&e, static_cast<int>(timeout)) != 0) handle_event(e, SDL_GetTicks64());
    // Pads are read at the end of every wait, so that a press made during
    // it is seen before the clock moves on.
    now = SDL_GetTicks64();
    update_pads(now);
    drain_events(now);
    if (must_redraw_ || must_repush_) present_if_changed(now);  // exposed or resized meanwhile
    presenter_.pumped(now);
  }
}

void window_close() {
  if (stats_)
    std::fprintf(stderr, "fightfront: %llu presents, %llu pixels presented\n",
                 static_cast<unsigned long long>(presents_), static_cast<unsigned long long>(present_pixels_));
  close_pads();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace host::internal
