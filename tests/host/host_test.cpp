// The window host's pure parts: SDL scancodes to PC keys, where the
// picture goes in a window, and the screenshot names.
#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "host_internal.h"
#include "keymap_sdl.h"
#include "temp_dir.h"

namespace {

// Compares host helpers with fixed expectations, without opening a window. The key and geometry
// tests walk tables and name the failing row in the message, so a new case is just a new row. The
// key map is checked from two sides: chosen scancodes must give exact codes, and a scan of the
// whole scancode range must cover the handler's codes. The screenshot test works on real files, so
// it first moves into a temporary directory.
struct KeyCase {
  SDL_Scancode scancode;
  uint8_t make;
  // Needed beside the make code, which alone is ambiguous: keypad 8 and the grey up arrow are both
  // 48h, and only the E0h flag tells them apart.
  bool extended;
};

TEST(Keymap, ScancodesToSet1ByPosition) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01, false},
      {SDL_SCANCODE_1, 0x02, false},
      {SDL_SCANCODE_9, 0x0A, false},
      {SDL_SCANCODE_0, 0x0B, false},
      {SDL_SCANCODE_MINUS, 0x0C, false},
      {SDL_SCANCODE_EQUALS, 0x0D, false},
      {SDL_SCANCODE_BACKSPACE, 0x0E, false},
      {SDL_SCANCODE_TAB, 0x0F, false},
      {SDL_SCANCODE_Q, 0x10, false},
      {SDL_SCANCODE_P, 0x19, false},
      {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
      {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
      {SDL_SCANCODE_RETURN, 0x1C, false},
      {SDL_SCANCODE_LCTRL, 0x1D, false},
      {SDL_SCANCODE_A, 0x1E, false},
      {SDL_SCANCODE_S, 0x1F, false},
      {SDL_SCANCODE_L, 0x26, false},
      {SDL_SCANCODE_SEMICOLON, 0x27, false},
      {SDL_SCANCODE_APOSTROPHE, 0x28, false},
      {SDL_SCANCODE_GRAVE, 0x29, false},
      {SDL_SCANCODE_LSHIFT, 0x2A, false},
      {SDL_SCANCODE_BACKSLASH, 0x2B, false},
      {SDL_SCANCODE_Z, 0x2C, false},
      {SDL_SCANCODE_M, 0x32, false},
      {SDL_SCANCODE_COMMA, 0x33, false},
      {SDL_SCANCODE_PERIOD, 0x34, false},
      {SDL_SCANCODE_SLASH, 0x35, false},
      {SDL_SCANCODE_RSHIFT, 0x36, false},
      {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
      {SDL_SCANCODE_LALT, 0x38, false},
      {SDL_SCANCODE_SPACE, 0x39, false},
      {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
      {SDL_SCANCODE_F1, 0x3B, false},
      {SDL_SCANCODE_F8, 0x42, false},
      {SDL_SCANCODE_F10, 0x44, false},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
      {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
      {SDL_SCANCODE_KP_7, 0x47, false},
      {SDL_SCANCODE_KP_8, 0x48, false},
      {SDL_SCANCODE_KP_9, 0x49, false},
      {SDL_SCANCODE_KP_MINUS, 0x4A, false},
      {SDL_SCANCODE_KP_4, 0x4B, false},
      {SDL_SCANCODE_KP_5, 0x4C, false},
      {SDL_SCANCODE_KP_6, 0x4D, false},
      {SDL_SCANCODE_KP_PLUS, 0x4E, false},
      {SDL_SCANCODE_KP_1, 0x4F, false},
      {SDL_SCANCODE_KP_2, 0x50, false},
      {SDL_SCANCODE_KP_3, 0x51, false},
      {SDL_SCANCODE_KP_0, 0x52, false},
      {SDL_SCANCODE_KP_PERIOD, 0x53, false},
      {SDL_SCANCODE_F11, 0x57, false},
      {SDL_SCANCODE_F12, 0x58, false},
      // Grey keys: E0h, then the code of the key they stand beside.
      {SDL_SCANCODE_UP, 0x48, true},
      {SDL_SCANCODE_LEFT, 0x4B, true},
      {SDL_SCANCODE_RIGHT, 0x4D, true},
      {SDL_SCANCODE_DOWN, 0x50, true},
      {SDL_SCANCODE_INSERT, 0x52, true},
      {SDL_SCANCODE_DELETE, 0x53, true},
      {SDL_SCANCODE_HOME, 0x47, true},
      {SDL_SCANCODE_END, 0x4F, true},
      {SDL_SCANCODE_PAGEUP, 0x49, true},
      {SDL_SCANCODE_PAGEDOWN, 0x51, true},
      {SDL_SCANCODE_KP_ENTER, 0x1C, true},
      {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
      {SDL_SCANCODE_RCTRL, 0x1D, true},
      {SDL_SCANCODE_RALT, 0x38, true},
  };
  for (const KeyCase& c : cases) {
    const common::PcKey* key = host::pc_key_for_scancode(c.scancode);
    ASSERT_NE(key, nullptr) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key->make, c.make) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(key->extended, c.extended) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(Keymap, EveryHandlerCodeHasAKeyAndUnknownKeysNone) {
  // Each make code 01h..53h the front end's handler knows is reachable.
  bool reached[0x54] = {};
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const common::PcKey* key = host::pc_key_for_scancode(sc);
    // Extended keys must not count: keypad Enter is E0h 1Ch and would hide a missing main Enter.
    // The bound keeps F11 (57h) and F12 (58h) from writing past the end of the array.
    if (key != nullptr && !key->extended && key->make < 0x54) reached[key->make] = true;
  }
  for (int code = 1; code < 0x54; ++code) EXPECT_TRUE(reached[code]) << std::hex << code;

  EXPECT_EQ(host::pc_key_for_scancode(SDL_SCANCODE_UNKNOWN), nullptr);
  EXPECT_EQ(host::pc_key_for_scancode(SDL_SCANCODE_AUDIOPLAY), nullptr);
  // One step outside the range on either side: the function takes a plain int and has to answer
  // null here, not index a table.
  EXPECT_EQ(host::pc_key_for_scancode(-1), nullptr);
  EXPECT_EQ(host::pc_key_for_scancode(SDL_NUM_SCANCODES), nullptr);
}

struct RectCase {
  int w, h;
  host::internal::PictureRect want;
};

// The scale N is the smaller of w/320 and h/240, rounded down: 1920x1080 gives min(6, 4) = 4, so
// 1280x960 with bars of 320 and 60. Below N = 1 the picture shrinks at 4:3, rounding down: 400x200
// gives a width of 266 and a left bar of 134/2 = 67. A 1x1 window still gets one pixel, and an
// empty window an empty picture.
TEST(WindowGeometry, LargestIntegerScaleCentredElseScaledDown) {
  const RectCase cases[] = {
      {960, 720, {0, 0, 960, 720}},        // --scale 3 exactly
      {1000, 730, {20, 5, 960, 720}},      // bars around
      {1920, 1080, {320, 60, 1280, 960}},  // full HD: N = 4
      {320, 240, {0, 0, 320, 240}},
      {640, 300, {160, 30, 320, 240}},  // wide: N limited by height
      {319, 240, {0, 0, 319, 239}},     // N = 0: 4:3 by width
      {400, 200, {67, 0, 266, 200}},    // N = 0: 4:3 by height
      {1, 1, {0, 0, 1, 1}},
      {0, 500, {0, 0, 0, 0}},
  };
  for (const RectCase& c : cases) {
    const auto r = host::internal::picture_rect(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
  }
}

TEST(Screenshot, NamesNeverOverwrite) {
  fftest::TempDir dir;
  // The reserved names carry no path, so the current directory decides where the files land.
  fftest::CurrentDir in_dir(dir.path());
  std::tm when{};
  when.tm_year = 2024 - 1900;
  // Months count from 0, so 2 is March, the 03 in the expected names.
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  // Lets mktime work out daylight saving itself; a fixed value could shift the hour in some time
  // zones and break the expected 090503.
  when.tm_isdst = -1;
  const int64_t t = static_cast<int64_t>(std::mktime(&when));
  const std::string a = host::internal::reserve_screenshot_name(t);
  // The same second again: the name is already taken by the call before, so a counter is added,
  // starting at 1.
  const std::string b = host::internal::reserve_screenshot_name(t);
  const std::string c = host::internal::reserve_screenshot_name(t);
  EXPECT_EQ(a, "screenshot-20240307-090503.png");
  EXPECT_EQ(b, "screenshot-20240307-090503-1.png");
  EXPECT_EQ(c, "screenshot-20240307-090503-2.png");
  struct stat st;
  // The test wrote nothing itself, so a file found here shows that reserving a name also creates
  // it.
  EXPECT_EQ(stat(a.c_str(), &st), 0);
}

}  // namespace
