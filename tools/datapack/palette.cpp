/*
 * Builds the pack's 256 colours and lays them out as the bytes of the "pal" file. Components run
 * from 0 to 63, the range of a VGA DAC, and icon.cpp converts them to 8 bits for its PNGs. Fixed
 * colour tables go in first; the closing steps copy entries that are already filled, so they have
 * to stay behind the tables.
 */
#include "palette.h"

#include "roster.h"

namespace pack {
namespace {

// Fills consecutive entries from `first`: two colours at 199 set 199 and 200. Nothing checks the
// range or warns of overlap, so first plus the count must not pass 256, and a table that grows
// overwrites its neighbour or is overwritten by a later call.
void put(std::array<Rgb, 256>& p, int first, std::initializer_list<Rgb> colours) {
  int i = first;
  for (const Rgb& c : colours) p[static_cast<size_t>(i++)] = c;
}

}  // namespace

std::array<Rgb, 256> palette_colours() {
  using namespace col;
  // Zeroed first, so an entry that no step below sets is black.
  std::array<Rgb, 256> p{};
  put(p, 0, {{0, 0, 0}, {34, 56, 63}});
  put(p, kBg, {{2, 2, 7}, {4, 4, 11}, {6, 6, 15}, {8, 9, 20}, {11, 12, 25}, {15, 16, 31}, {20, 22, 37}, {27, 30, 44}});
  put(p, kInk, {{3, 2, 5}, {40, 44, 54}, {30, 13, 13}, {32, 32, 37}, {47, 47, 52}, {63, 63, 63}});
  put(p, kSkinLight, {{63, 52, 42}, {58, 44, 34}, {51, 37, 28}, {43, 30, 22}, {33, 22, 16}});
  put(p, kSkinTan, {{58, 42, 26}, {51, 35, 20}, {44, 29, 16}, {36, 23, 12}, {27, 16, 8}});
  put(p, kSkinDark, {{43, 28, 18}, {36, 22, 13}, {29, 17, 10}, {22, 12, 7}, {15, 8, 4}});
  put(p, kHot,
      {{60, 30, 4},
       {63, 50, 22},
       {38, 14, 2},
       {12, 20, 38},
       {9, 12, 22},
       {22, 32, 52},
       {5, 9, 20},
       {18, 26, 44},
       {8, 12, 26}});
  // Menu labels and, 47 entries higher, their dim twins.
  put(p, kMenu,
      {{63, 63, 44}, {63, 58, 24}, {62, 48, 10}, {57, 36, 4}, {48, 24, 2}, {36, 14, 2}, {10, 4, 2}, {63, 63, 58}});
  // Same order as the table above, since each twin is found by adding 47: kMenu + 3 is {57, 36, 4}
  // and kMenu + 50 is {26, 16, 4}, a little under half as bright.
  put(p, kMenu + 47,
      {{30, 30, 24}, {30, 27, 14}, {29, 22, 8}, {26, 16, 4}, {22, 11, 3}, {16, 7, 2}, {4, 2, 1}, {32, 32, 30}});
  // Thirteen cloths of three shades each, light to dark, 39 entries in all. A new cloth would push
  // into the entries that follow, and a changed order would recolour whatever refers to a cloth by
  // number.
  put(p, kCloth,
      {
          {60, 60, 62}, {48, 48, 54}, {34, 34, 42},  // gi white
          {60, 14, 10}, {46, 6, 4},   {30, 2, 2},    // red
          {16, 28, 62}, {8, 16, 48},  {4, 8, 30},    // blue
          {20, 54, 18}, {10, 40, 10}, {4, 24, 6},    // green
          {63, 56, 14}, {54, 42, 4},  {38, 26, 2},   // yellow
          {44, 18, 56}, {30, 10, 42}, {18, 4, 26},   // purple
          {22, 22, 26}, {14, 14, 18}, {8, 8, 10},    // charcoal
          {63, 38, 10}, {50, 24, 4},  {34, 14, 2},   // orange
          {42, 28, 16}, {30, 18, 10}, {18, 10, 6},   // leather
          {12, 50, 50}, {6, 36, 38},  {2, 22, 24},   // teal
          {44, 46, 50}, {32, 34, 38}, {20, 22, 26},  // steel
          {63, 36, 48}, {52, 22, 36}, {36, 12, 24},  // pink
          {44, 44, 22}, {32, 32, 14}, {20, 20, 8},   // khaki
      });
  // Takes entries 95 to 97.
  put(p, 95, {{52, 52, 56}, {24, 24, 28}, {16, 16, 20}});
  put(p, kModeLabel, {{60, 48, 12}});
  put(p, 99, {{14, 30, 40}, {8, 20, 30}, {4, 12, 20}, {24, 44, 54}, {26, 14, 36}, {18, 8, 28}, {10, 4, 18}});
  put(p, kChosen, {{52, 12, 8}, {30, 6, 4}, {10, 16, 34}, {20, 28, 50}, {4, 7, 18}});
  // Stat bars: green, yellow, red, empty; spare greys.
  put(p, 111, {{34, 8, 6}, {14, 48, 14}, {58, 52, 8}, {56, 14, 8}, {6, 6, 10}, {40, 40, 40}, {28, 28, 30}});
  put(p, kModeLabelDim, {{22, 18, 6}});
  // Eight hair colours of three shades, light to dark, 24 entries.
  put(p, kHair,
      {
          {18, 16, 20}, {10, 8, 11},  {4, 3, 5},     // black
          {38, 23, 12}, {27, 15, 8},  {16, 8, 4},    // brown
          {63, 54, 28}, {55, 42, 16}, {40, 28, 8},   // blond
          {58, 26, 8},  {44, 15, 4},  {28, 8, 2},    // ginger
          {60, 60, 62}, {46, 48, 52}, {32, 34, 40},  // silver
          {16, 20, 38}, {8, 12, 27},  {4, 6, 16},    // navy
          {30, 60, 20}, {16, 46, 10}, {8, 30, 4},    // green
          {48, 24, 56}, {34, 14, 44}, {20, 6, 28},   // violet
      });
  put(p, kEye, {{16, 36, 60}, {16, 44, 20}, {50, 20, 20}, {34, 10, 12}});
  put(p, kMetal, {{60, 62, 63}, {44, 48, 54}, {28, 32, 40}, {14, 16, 24}});
  // Cycle: a warm ramp until the first frame rewrites it.
  for (int j = 0; j < 6; ++j)
    p[static_cast<size_t>(kCycle + j)] = {static_cast<uint8_t>((12 - j) * 60 / 12),
                                          static_cast<uint8_t>((12 - j) * 16 / 12), 0};
  put(p, kTheme,
      {
          {63, 34, 28},
          {56, 14, 10},
          {34, 4, 4},  // player 1 red
          {38, 46, 63},
          {16, 26, 60},
          {6, 10, 36},  // player 2 blue
          {38, 63, 30},
          {12, 48, 12},
          {4, 26, 6},  // player 3 green
          {63, 58, 30},
          {58, 42, 8},
          {36, 22, 2},  // others gold
      });
  put(p, 199, {{12, 12, 14}, {20, 20, 24}});
  // Runs from pale yellow down to dark red. icon.cpp hands kFire to kFire + 7 to vgrad as one
  // gradient, so the order of the shades shows in the icon's frame.
  put(p, kFire,
      {{63, 63, 40}, {63, 60, 16}, {63, 50, 6}, {63, 38, 2}, {60, 26, 0}, {52, 14, 0}, {40, 6, 0}, {26, 2, 0}});
  put(p, kSky, {{30, 12, 40}, {24, 10, 36}, {18, 8, 32}, {13, 6, 27}, {9, 5, 22}, {6, 4, 17}, {4, 3, 12}, {2, 2, 8}});
  put(p, kAura, {{56, 40, 63}, {46, 26, 60}, {36, 14, 52}, {26, 8, 40}, {16, 4, 28}, {8, 2, 16}});
  put(p, kGold, {{63, 56, 28}, {56, 42, 10}, {42, 28, 4}, {26, 16, 2}});
  put(p, kBlood, {{44, 6, 6}, {32, 4, 4}, {22, 2, 2}, {12, 1, 1}});
  put(p, kKeyCap, {{54, 54, 58}, {40, 40, 46}, {24, 24, 30}, {8, 8, 10}});
  put(p, kHandoff, {{60, 62, 63}});
  // Entries the program rewrites: contest slots and the blink start as the
  // row colour they are set to.
  for (int k = kSlot; k < kSlot + 19; ++k) p[static_cast<size_t>(k)] = p[kRow];
  p[kBlink] = p[kRow];
  // Player colour blocks: as if characters 1, 2 and 3 had just been drawn.
  for (int pl = 0; pl < 3; ++pl) {
    // Each player has ten entries: player index 1 shows character 2 and fills kPlayer1 + 10 to
    // kPlayer1 + 19.
    int c = pl + 1;
    // fighter_colour and fighter_hair give entry numbers, not colours, so the colour is looked up
    // in the palette built so far. Offsets 0 to 5 hold the fighter's own colours, 6 to 8 white,
    // hot and ink, and 9 the hair.
    for (int i = 0; i < 6; ++i)
      p[static_cast<size_t>(kPlayer1 + 10 * pl + i)] = p[static_cast<size_t>(fighter_colour(c, i))];
    p[static_cast<size_t>(kPlayer1 + 10 * pl + 6)] = p[kWhite];
    p[static_cast<size_t>(kPlayer1 + 10 * pl + 7)] = p[kHot];
    p[static_cast<size_t>(kPlayer1 + 10 * pl + 8)] = p[kInk];
    p[static_cast<size_t>(kPlayer1 + 10 * pl + 9)] = p[static_cast<size_t>(fighter_hair(c))];
  }
  return p;
}

// The file does not have to keep entries in numeric order: pal_offset says where the red byte of
// entry n goes, with green and blue right after it. Offsets may not exceed 765, or the blue byte
// would fall outside the 768, and two entries must not share bytes. Components are stored
// unscaled, still 0 to 63.
std::vector<uint8_t> pal_bytes() {
  std::array<Rgb, 256> p = palette_colours();
  std::vector<uint8_t> out(768);
  for (int n = 0; n < 256; ++n) {
    const size_t at = pal_offset(n);
    out[at] = p[static_cast<size_t>(n)].r;
    out[at + 1] = p[static_cast<size_t>(n)].g;
    out[at + 2] = p[static_cast<size_t>(n)].b;
  }
  return out;
}

}  // namespace pack
