// The web page: the 320 x 200 picture on the page's canvas, the page's keys
// as set-1 bytes, a screenshot on the page's button, leaving the page as a
// quit. It stands where the SDL2 window stands in the native build.
//
// The page's script (web/page/) passes itself to the module as
// Module.page. Its events wait in a queue on the JavaScript side until this
// host takes them at a service point, so nothing calls into the program
// while it waits; the wait itself is the machine's (it yields to the
// browser). Without a page (the Node entry) there is no display and the
// program runs headless.
#include <emscripten.h>

#include <string>

#include "host_internal.h"
#include "keymap_web.h"
#include "machine.h"
#include "png.h"

namespace host::internal {

namespace {

enum EventKind { kNone = 0, kKeyDown = 1, kKeyUp = 2, kScreenshot = 3, kQuit = 4 };

EM_JS(int, page_attached, (), { return Module["page"] ? 1 : 0; });

EM_JS(void, page_open, (int fullscreen), { Module["page"].open(!!fullscreen); });

// The 320 x 200 RGBA picture lives in the program's memory; the page puts
// the part of it that changed, w x h pixels at x, y, on its canvas.
EM_JS(void, page_present, (const uint8_t* rgba, int x, int y, int w, int h),
      { Module["page"].present(rgba, x, y, w, h); });

// The next event the page queued: its kind, and for keys the event's code.
EM_JS(int, page_next_event, (char* code, int cap), {
  var e = Module["page"].nextEvent();
  if (!e) return 0;
  stringToUTF8(e.code || "", code, cap);
  return e.kind;
});

// The display for a screenshot: 320 x 200 colour numbers and the 256
// colours' 8-bit levels (R, G, B); the page scales and saves it.
EM_JS(void, page_screenshot, (const uint8_t* pixels, const uint8_t* rgb), { Module["page"].screenshot(pixels, rgb); });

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

void send_key(const char* code, bool release) {
  if (const common::PcKey* key = pc_key_for_event_code(code)) common::put_key_bytes(*key, release, emu::host_key_byte);
}

// What the window's F12 saves (VGA memory through the DAC), handed to the
// page, which writes the PNG at the size it shows the picture.
void screenshot() {
  uint8_t rgb8[768];
  common::dac_to_rgb8(emu::dac(), rgb8, 256);
  page_screenshot(emu::vga_memory, rgb8);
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
  take_events();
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
