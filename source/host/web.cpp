// The web page: the 320 x 200 picture on the page's canvas, the page's keys
// as set-1 bytes, a screenshot on the page's button, leaving the page as a
// quit. It stands where the SDL2 window stands in the native build.
//
// The page's script (web/page.js) passes itself to the module as
// Module.page. Its events wait in a queue on the JavaScript side until this
// host takes them at a service point, so nothing calls into the program
// while it waits; the wait itself is the machine's (it yields to the
// browser). Without a page (the Node entry) there is no display and the
// program runs headless.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host_internal.h"
#include "keymap_web.h"
#include "machine.h"
#include "png.h"

namespace host::internal {

namespace {

// Presents are at least this far apart (about 70 a second), as in the window.
constexpr double kMinPresentMs = 14;
// Clock reads call the host every time; it looks for events and changes at
// most this often when the program does not wait.
constexpr double kMinPumpMs = 2;

enum EventKind { kNone = 0, kKeyDown = 1, kKeyUp = 2, kScreenshot = 3, kQuit = 4 };

EM_JS(int, page_attached, (), { return Module["page"] ? 1 : 0; });

EM_JS(void, page_open, (int fullscreen), { Module["page"].open(!!fullscreen); });

// The 320 x 200 RGBA picture lives in the program's memory; the page puts
// the rows from `y0` to `y1` (exclusive), the ones that changed, on its
// canvas.
EM_JS(void, page_present, (const uint8_t* rgba, int y0, int y1), { Module["page"].present(rgba, y0, y1); });

// The next event the page queued: its kind, and for keys the event's code.
EM_JS(int, page_next_event, (char* code, int cap), {
  var e = Module["page"].nextEvent();
  if (!e) return 0;
  stringToUTF8(e.code || "", code, cap);
  return e.kind;
});

EM_JS(void, page_screenshot, (const char* path), { Module["page"].screenshot(UTF8ToString(path)); });

EM_JS(void, page_close, (), { Module["page"].close(); });

// What the page shows now, to tell when the display changed.
uint8_t shown_screen_[emu::kScreenBytes];
uint8_t shown_dac_[768];
uint8_t shown_mode_ = 0;
uint32_t rgba_[emu::kScreenBytes];
bool open_ = false;
bool must_redraw_ = true;
bool present_pending_ = false;
double last_present_ms_ = -1e9;
double last_pump_ms_ = -1e9;

bool display_changed() {
  const uint8_t mode = emu::video_mode();
  if (mode != shown_mode_) return true;
  if (mode == 3) return false;  // text mode shows black whatever memory holds
  return std::memcmp(emu::vga_memory, shown_screen_, emu::kScreenBytes) != 0 ||
         std::memcmp(emu::dac(), shown_dac_, 768) != 0;
}

void present(double now) {
  last_present_ms_ = now;
  present_pending_ = false;
  const bool all = must_redraw_;
  must_redraw_ = false;
  std::memcpy(shown_screen_, emu::vga_memory, emu::kScreenBytes);
  std::memcpy(shown_dac_, emu::dac(), 768);
  shown_mode_ = emu::video_mode();
  // R, G, B, A in memory (little-endian); text mode shows black.
  uint8_t rgb8[768] = {};
  if (shown_mode_ != 3) common::dac_to_rgb8(shown_dac_, rgb8, 256);
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i)
    colour[i] = 0xFF000000u | static_cast<uint32_t>(rgb8[3 * i + 2]) << 16 |
                static_cast<uint32_t>(rgb8[3 * i + 1]) << 8 | rgb8[3 * i];
  // Only the band of rows that changed goes to the canvas: most frames
  // change a colour or two of the palette, seen in a few places.
  int y0 = all ? 0 : emu::kScreenHeight, y1 = all ? emu::kScreenHeight : 0;
  for (int y = 0; y < emu::kScreenHeight; ++y) {
    uint32_t* row = rgba_ + y * emu::kScreenWidth;
    const uint8_t* src = shown_screen_ + y * emu::kScreenWidth;
    bool changed = false;
    for (int x = 0; x < emu::kScreenWidth; ++x) {
      const uint32_t c = colour[src[x]];
      changed |= row[x] != c;
      row[x] = c;
    }
    if (changed) {
      y0 = std::min(y0, y);
      y1 = y + 1;
    }
  }
  if (y0 < y1) page_present(reinterpret_cast<const uint8_t*>(rgba_), y0, y1);
}

void send_key(const char* code, bool release) {
  const common::PcKey* key = pc_key_for_event_code(code);
  if (key == nullptr) return;
  if (key->extended) emu::host_key_byte(common::kExtendedPrefix);
  emu::host_key_byte(release ? static_cast<uint8_t>(key->make | common::kBreakBit) : key->make);
}

// The display as an indexed PNG, handed to the page to save.
void screenshot() {
  const std::string path = "/tmp/screenshot.png";
  if (emu::write_screen_png(path)) {
    page_screenshot(path.c_str());
  } else {
    std::fprintf(stderr, "fightfront: cannot write the screenshot\n");
  }
  std::remove(path.c_str());
}

// A key's repeat comes as another key-down: the make code again, as a
// keyboard repeats it.
void take_events() {
  char code[32];
  for (;;) {
    const int kind = page_next_event(code, sizeof code);
    if (kind == kNone) return;
    if (kind == kKeyDown || kind == kKeyUp) send_key(code, kind == kKeyUp);
    if (kind == kScreenshot) screenshot();
    if (kind == kQuit) emu::request_quit();
  }
}

}  // namespace

bool window_open(const HostConfig& config, std::string& why) {
  if (page_attached() == 0) {
    why = "no web page to show the picture";
    return false;
  }
  page_open(config.fullscreen ? 1 : 0);
  open_ = true;
  must_redraw_ = true;
  present(emscripten_get_now());
  return true;
}

// The wait is the machine's: in the browser only a yield can wait. Before
// the program waits (`wait_ms` > 0), a picture held back is shown at once:
// the next chance would come only after the wait.
void window_service(uint32_t wait_ms) {
  if (!open_) return;
  const double now = emscripten_get_now();
  if (wait_ms == 0 && now - last_pump_ms_ < kMinPumpMs) return;
  last_pump_ms_ = now;
  take_events();
  if (!must_redraw_ && !present_pending_ && !display_changed()) return;
  if (wait_ms > 0 || now - last_present_ms_ >= kMinPresentMs)
    present(now);
  else
    present_pending_ = true;
}

void window_close() {
  if (!open_) return;
  // The last picture stays on the page: it is the hand-off.
  if (display_changed() || present_pending_) present(emscripten_get_now());
  open_ = false;
  page_close();
}

}  // namespace host::internal
