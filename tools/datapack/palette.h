// The pack's palette: which entry holds what. Entries with a fixed meaning
// for the program keep it (text 15/13/12, cells 34/31/35, labels 98/118, rows
// 108/106, player blocks 151..180, cycle 181..186, slots 201..219, blink 250,
// hand-off 255); the rest are ramps for the painter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

struct Rgb {
  uint8_t r, g, b;  // 6-bit DAC values, 0..63
};

namespace col {
inline constexpr int kCpuLabel = 1;  // the font's 15 drawn 14 entries lower
inline constexpr int kBg = 2;        // 2..9 night-blue ramp, dark to light
inline constexpr int kInk = 10;      // outlines; the fighters' fixed colour 159
inline constexpr int kSteel = 11;    // light bevel of panels
inline constexpr int kTextClosed = 12;
inline constexpr int kTextDim = 13;
inline constexpr int kGrey = 14;
inline constexpr int kWhite = 15;      // text; the fighters' fixed colour 157
inline constexpr int kSkinLight = 16;  // 16..20 light skin, light to dark
inline constexpr int kSkinTan = 21;    // 21..25
inline constexpr int kSkinDark = 26;   // 26..30
inline constexpr int kHot = 31;        // highlighted cell; the fighters' fixed colour 158
inline constexpr int kHotLight = 32;
inline constexpr int kHotDark = 33;
inline constexpr int kCell = 34;
inline constexpr int kCellDim = 35;
inline constexpr int kCellLight = 36;  // bevel of cells
inline constexpr int kCellDark = 37;
inline constexpr int kMenu = 40;  // 40..46 menu label gold ramp + 46 outline; dim twins at +47
inline constexpr int kMenuOutline = 46;
inline constexpr int kMenuSpark = 47;
inline constexpr int kCloth = 48;  // 13 cloth ramps of 3, light to dark: 48..86
inline constexpr int kModeLabel = 98;
inline constexpr int kModeLabelDim = 118;
inline constexpr int kChosen = 106;
inline constexpr int kRow = 108;
inline constexpr int kRowLight = 109;  // bevel of rows and boxes
inline constexpr int kRowDark = 110;
inline constexpr int kHair = 119;  // 8 hair ramps of 3, light to dark: 119..142
inline constexpr int kEye = 143;   // iris blue
inline constexpr int kEyeGreen = 144;
inline constexpr int kLip = 145;
inline constexpr int kLipDark = 146;
inline constexpr int kMetal = 147;                                    // 147..150 chrome ramp light to dark
inline constexpr int kPlayer1 = 151, kPlayer2 = 161, kPlayer3 = 171;  // walk-frame colour blocks
inline constexpr int kCycle = 181;                                    // 181..186
inline constexpr int kTheme = 187;  // 187..198: four caption ramps of 3 (red, blue, green, gold)
inline constexpr int kSlot = 201;   // 201..219
inline constexpr int kFire = 220;   // 220..227 title fire ramp, yellow to deep red
inline constexpr int kSky = 228;    // 228..235 title backdrop purple-blue ramp
inline constexpr int kAura = 236;   // 236..241 violet ramp of the special character
inline constexpr int kGold = 242;   // 242..245 trophy gold
inline constexpr int kBlood = 246;  // 246..249 dark reds
inline constexpr int kBlink = 250;
inline constexpr int kKeyCap = 251;  // 251..253 key caps light to dark
inline constexpr int kHandoff = 255;

// Ramp number r (0..12) of the cloth colours, shade s (0 light .. 2 dark).
constexpr int cloth(int r, int s) { return kCloth + 3 * r + s; }
constexpr int hair(int r, int s) { return kHair + 3 * r + s; }
constexpr int theme(int p, int s) { return kTheme + 3 * p + s; }
constexpr int bg(int i) { return kBg + i; }  // 0..7
// Cloth ramp numbers.
enum Cloth {
  kGi,
  kRed,
  kBlue,
  kGreen,
  kYellow,
  kPurple,
  kCharcoal,
  kOrange,
  kLeather,
  kTeal,
  kSteelCloth,
  kPink,
  kKhaki
};
// Hair ramp numbers.
enum HairRamp { kHairBlack, kHairBrown, kHairBlond, kHairGinger, kHairSilver, kHairNavy, kHairGreen, kHairViolet };
}  // namespace col

// All 256 colours by entry.
std::array<Rgb, 256> palette_colours();
// The "pal" file: triple k is entry k + 1, the last triple entry 0.
std::vector<uint8_t> pal_bytes();
// Where entry n (0..255) stands in a "pal" file.
constexpr size_t pal_offset(int n) { return n == 0 ? 765 : static_cast<size_t>(3 * (n - 1)); }

}  // namespace pack
