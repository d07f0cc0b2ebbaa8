// The web page: the 320 x 200 picture on the page's canvas, the page's keys,
// game pads and on-screen buttons as set-1 bytes (held and repeated by the
// window's rules, controls_shared.cpp), a screenshot on the page's button,
// leaving the page as a quit. It stands where the SDL2 window stands in the
// native build.
//
// The page's script (web/page/) passes itself to the module as
// Module.page. Its events wait in a queue on the JavaScript side until this
// host takes them at a service point, so nothing calls into the program
// while it waits; the wait itself is the machine's (it yields to the
// browser). Without a page (the Node entry) there is no display and the
// program runs headless.
#include <emscripten.h>

#include <array>
#include <string>

#include "controls_internal.h"
#include "host_internal.h"
#include "keymap_web.h"
#include "machine.h"
#include "png.h"

namespace host::internal {

namespace {

// The page's events (web/page/keys.js, pads.js): keys by KeyboardEvent.code;
// pads by the page's pad index, with the pad's id string when it comes, a
// PadControl and on/off, or an axis of the left stick and its value,
// -32768..32767.
enum EventKind {
  kNone = 0,
  kKeyDown = 1,
  kKeyUp = 2,
  kScreenshot = 3,
  kQuit = 4,
  kKeyRepeat = 5,
  kPadConnected = 6,
  kPadGone = 7,
  kPadControl = 8,
  kPadAxis = 9,
};

EM_JS(int, page_attached, (), { return Module["page"] ? 1 : 0; });

EM_JS(void, page_open, (int fullscreen), { Module["page"].open(!!fullscreen); });

// The 320 x 200 RGBA picture lives in the program's memory; the page puts
// the part of it that changed, w x h pixels at x, y, on its canvas.
EM_JS(void, page_present, (const uint8_t* rgba, int x, int y, int w, int h),
      { Module["page"].present(rgba, x, y, w, h); });

// The next event the page queued: its kind; for keys the event's code, for
// a pad its index, and its id (in `code`) or control and on/off or axis
// and value (in `args`).
EM_JS(int, page_next_event, (char* code, int cap, int* args), {
  var e = Module["page"].nextEvent();
  if (!e) return 0;
  stringToUTF8(e.code || "", code, cap);
  HEAP32[args >> 2] = e.pad | 0;
  HEAP32[(args >> 2) + 1] = e.a | 0;
  HEAP32[(args >> 2) + 2] = e.b | 0;
  return e.kind;
});

// The display for a screenshot: 320 x 200 colour numbers and the 256
// colours' 8-bit levels (R, G, B); the page scales and saves it.
EM_JS(void, page_screenshot, (const uint8_t* pixels, const uint8_t* rgb), { Module["page"].screenshot(pixels, rgb); });

// Which player the page's pad `index` plays (-1: none), for the page's line
// on its pads.
EM_JS(void, page_pad_player, (int index, int player), { Module["page"].padPlayer(index, player); });

EM_JS(void, page_close, (), { Module["page"].close(); });

// What the page shows, and when it presents (picture.h, as the window).
Presenter presenter_;
uint32_t rgba_[emu::kScreenBytes];
bool open_ = false;

uint64_t now_ms() { return static_cast<uint64_t>(emscripten_get_now()); }

// The canvas is the display's own 320 x 200 pixels; the page stretches it
// to 4:3.
void present(uint64_t now) {
  presenter_.presenting(now);
  const Changes changed = presenter_.take(machine_display());
  if (changed.empty()) return;
  uint32_t colour[256];  // R, G, B, A in memory (little-endian)
  colour_table(presenter_.dac(), colour, [](uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | r;
  });
  const uint8_t* screen = presenter_.screen();
  for (int i = 0; i < changed.count; ++i) {
    const Region& part = changed.parts[i];
    for (int y = part.y0; y < part.y1; ++y)
      for (int x = part.x0; x < part.x1; ++x)
        rgba_[y * emu::kScreenWidth + x] = colour[screen[y * emu::kScreenWidth + x]];
  }
  const Region& b = changed.bounds;
  page_present(reinterpret_cast<const uint8_t*>(rgba_), b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

// A key from the page. Several sources may hold one PC key (a key and an
// on-screen button, two keys bound to it): held keys count them, as in the
// window. A repeat is the make code again, as a keyboard repeats it.
void take_key(int kind, const char* code, uint64_t now) {
  const common::PcKey* key = pc_key_for_event_code(code);
  if (key == nullptr) return;
  if (kind == kKeyDown) key_down(*key, false, now);
  if (kind == kKeyUp) key_up(*key, false);
  if (kind == kKeyRepeat) key_repeat(*key);
}

// The page's pads, by the page's index (the Gamepad API has four places),
// given to players in the order they come.
constexpr int kPadPlaces = 4;
std::array<Pad, kPadPlaces> pads_{};

void take_pad(int kind, int index, const char* id, int a, int b, uint64_t now) {
  if (index < 0 || index >= kPadPlaces) return;
  Pad& pad = pads_[static_cast<size_t>(index)];
  if (kind == kPadConnected || kind == kPadGone) {
    pad_release_all(pad);
    pad = Pad{};
    if (kind == kPadConnected) {
      std::array<bool, kPlayers> taken{};
      for (const Pad& p : pads_)
        if (p.player >= 0) taken[static_cast<size_t>(p.player)] = true;
      pad = Pad{index, choose_pad_player({}, taken, "", id), 0};
    }
    page_pad_player(index, pad.player);
  } else if (kind == kPadControl) {
    if (a >= 0 && a < static_cast<int>(PadControl::Count)) pad_set(pad, static_cast<PadControl>(a), b != 0, now);
  } else if (kind == kPadAxis) {
    if (a == 0 || a == 1) pad_stick(pad, a, b, now);
  }
}

// What the window's F12 saves (VGA memory through the DAC), handed to the
// page, which writes the PNG at the size it shows the picture.
void screenshot() {
  uint8_t rgb8[768];
  common::dac_to_rgb8(emu::dac(), rgb8, 256);
  page_screenshot(emu::vga_memory, rgb8);
}

void take_events(uint64_t now) {
  char code[128];
  int args[3];
  for (;;) {
    const int kind = page_next_event(code, sizeof code, args);
    if (kind == kNone) break;
    if (kind == kKeyDown || kind == kKeyUp || kind == kKeyRepeat) take_key(kind, code, now);
    if (kind >= kPadConnected && kind <= kPadAxis) take_pad(kind, args[0], code, args[1], args[2], now);
    if (kind == kScreenshot) screenshot();
    if (kind == kQuit) emu::request_quit();
  }
  send_pad_repeats(now);
}

}  // namespace

bool window_open(const HostConfig& config, std::string& why) {
  if (page_attached() == 0) {
    why = "no web page to show the picture";
    return false;
  }
  page_open(config.fullscreen ? 1 : 0);
  open_ = true;
  forget_held_keys();
  const uint64_t now = now_ms();
  presenter_.start(now);
  present(now);
  return true;
}

// The wait is the machine's: in the browser only a yield can wait. Before
// the program waits (`wait_ms` > 0), a picture held back is shown at once:
// the next chance would come only after the wait.
void window_service(uint32_t wait_ms) {
  if (!open_) return;
  const uint64_t now = now_ms();
  if (wait_ms == 0 && !presenter_.pump_due(now)) {
    if (presenter_.held_back_due(now)) present(now);
    return;
  }
  presenter_.pumped(now);
  take_events(now);
  if (presenter_.has_change(machine_display()) && (wait_ms > 0 || presenter_.may_present(now))) present(now);
}

void window_close() {
  if (!open_) return;
  // The last picture stays on the page: it is the hand-off.
  if (presenter_.has_change(machine_display())) present(now_ms());
  open_ = false;
  page_close();
}

}  // namespace host::internal
