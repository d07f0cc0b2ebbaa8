// The five group layouts as the tests expect them, slot by slot: whether the
// slot takes part, its group, its start x and y; slots a layout does not
// write keep 0. Written from the layouts' own description, not from the
// placement code, so that the tests check it.
#pragma once

namespace fftest {

struct LayoutSlot {
  int exist, g8, x, y;
};

// Layout pgm (1..5) is kGroupLayouts[pgm - 1]: G22, G33, G2, G3, G4.
inline constexpr LayoutSlot kGroupLayouts[5][8] = {
    {{1, 1, 40, 70}, {1, 1, 40, 90}, {1, 2, 216, 110}, {1, 2, 216, 130}},
    {{1, 1, 40, 70},
     {1, 1, 40, 90},
     {1, 1, 40, 110},
     {0, 1, 40, 130},
     {1, 2, 216, 70},
     {1, 2, 216, 90},
     {1, 2, 216, 110},
     {0, 2, 216, 130}},
    {{1, 1, 40, 70},
     {1, 1, 40, 90},
     {1, 1, 40, 110},
     {1, 1, 40, 130},
     {1, 2, 216, 70},
     {1, 2, 216, 90},
     {1, 2, 216, 110},
     {1, 2, 216, 130}},
    {{1, 1, 35, 90}, {1, 1, 45, 85}, {1, 2, 221, 90}, {1, 2, 211, 85}, {1, 3, 160, 110}, {1, 3, 160, 115}},
    {{1, 1, 35, 90},
     {1, 1, 45, 85},
     {1, 2, 221, 90},
     {1, 2, 211, 85},
     {1, 3, 35, 110},
     {1, 3, 45, 115},
     {1, 4, 221, 110},
     {1, 4, 211, 115}},
};

}  // namespace fftest
