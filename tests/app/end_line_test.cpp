// The closing line of a window run: what was handed off and where, for each
// way a run ends.
#include "end_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t kStateBytes = 64769;

// A state file after a hand-off: mode 13h, palette 0..254 black, and the
// record's rows as `rows` gives them (row y: up to 11 pixels from x 0).
std::vector<uint8_t> hand_off(const std::vector<std::vector<int>>& rows) {
  std::vector<uint8_t> s(kStateBytes, 0);
  s[kStateBytes - 1] = 0x13;
  s[64000 + 765] = s[64000 + 766] = s[64000 + 767] = 63;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) s[y * 320 + x] = static_cast<uint8_t>(rows[y][x]);
  return s;
}

// Single play of three: players 1 and 2, then the computer.
const std::vector<std::vector<int>> kSingle = {
    {1, 1, 0, 1},
    {1, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 5, 5, 5, 5, 5, 5},
    {3, 1, 7, 2, 4, 5, 6, 8},
    {1, 2, 3, 4, 5, 6, 7, 8},
    {10, 200, 30, 40, 50, 60, 70, 80},
    {60, 70, 80, 90, 100, 110, 120, 139},
    {5, 0, 0, 1, 2, 6, 6, 6, 6, 6, 6},
};

// Group play, two groups of two, all computer (the idle demo).
const std::vector<std::vector<int>> kDemoGroups = {
    {4, 2, 0, 0},
    {1, 1, 1, 1, 0, 0, 0, 0},
    {5, 5, 5, 5, 5, 5, 5, 5},
    {3, 1, 7, 2, 4, 5, 6, 8},
    {1, 1, 2, 2, 0, 0, 0, 0},
    {40, 40, 216, 216, 0, 0, 0, 0},
    {70, 90, 110, 130, 0, 0, 0, 0},
    {0, 0, 0, 6, 6, 6, 6, 6, 6, 6, 6},
};

const std::vector<std::vector<int>> kContest = {
    {1, 3, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {5, 5, 5, 5, 5, 5, 5, 5},
    {3, 1, 7, 2, 4, 5, 6, 8},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {5, 1, 0, 6, 6, 6, 6, 6, 6, 6, 6},  // (1, 7) as the contest screen left it
};

const char* kNineSlots =
    "2 5 \r\n 4 7 1 9 2 10 5 3 8 0 0 0 0\r\n 0 2 1 0 0 0 0 0 0 0 0 0 0\r\n"
    " 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n1";

TEST(EndLine, SaysWhatWasHandedOffAndWhere) {
  struct Case {
    int code;
    std::vector<uint8_t> state;
    const char* contest;
    const char* line;
  };
  std::vector<uint8_t> quit = hand_off({{}, {}, {}, {}, {}, {}, {}, {0, 1}});
  std::vector<uint8_t> text_mode = hand_off(kSingle);
  text_mode[kStateBytes - 1] = 3;
  std::vector<uint8_t> menu = hand_off(kSingle);
  menu[64000 + 3] = 20;  // palette never blackened: stopped on a screen
  const Case cases[] = {
      {0, hand_off(kSingle), "", "fightfront: single play, 3 fighters, level 5: set-up in /r/screen.vga (exit 0)"},
      {0, hand_off(kDemoGroups), "",
       "fightfront: idle demo: group play, 2 groups of 2, level 0: set-up in /r/screen.vga (exit 0)"},
      {2, hand_off(kContest), kNineSlots,
       "fightfront: contest of 9 slots, 2 contestants, level 5: set-up in /r/screen.vga and /r/Contest.dat "
       "(exit 2)"},
      {2, hand_off(kContest), "not a contest file",
       "fightfront: contest, level 5: set-up in /r/screen.vga and /r/Contest.dat (exit 2)"},
      {0, quit, "", "fightfront: quit"},
      {5, hand_off(kSingle), "", "fightfront: no set-up handed off (exit 5)"},  // the state file failed
      {4, text_mode, "", "fightfront: no set-up handed off (exit 4)"},
      {6, menu, "", "fightfront: no set-up handed off (exit 6)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::end_line(c.code, c.state.data(), c.state.size(), "/r/screen.vga", "/r/Contest.dat", c.contest),
              c.line);
  }
}

}  // namespace
