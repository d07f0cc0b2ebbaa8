// The pack's two bitmap fonts: the 5 x 7 font of the "newfonts" sheet (every
// printable ASCII character) and a bold 9-pixel proportional font for
// captions and headings, which Scale2x doubles into title letters.
#pragma once

#include <string>

#include "art.h"

namespace pack {

inline constexpr int kSmallW = 5;
inline constexpr int kSmallH = 7;
inline constexpr int kSmallAdvance = 6;
inline constexpr int kBoldH = 9;

// Rows of the 5 x 7 glyph of c ('#' set, '.' clear), or nullptr.
const char* const* small_glyph(unsigned char c);

// Masks (0/1) of a string.
Pic small_mask(const std::string& s);
Pic bold_mask(const std::string& s, int spacing = 1);
int small_width(const std::string& s);
int bold_width(const std::string& s, int spacing = 1);

// Draws a string in one colour, top-left at (x, y).
void small_text(Pic& p, int x, int y, const std::string& s, int c);
// Centred on column cx.
void small_text_centred(Pic& p, int cx, int y, const std::string& s, int c);

// Title letters: the bold mask doubled `doublings` times with Scale2x.
Pic title_mask(const std::string& s, int doublings, int spacing = 1);

// The "newfonts" sheet: 96 x 128, glyph of byte c at ((c mod 16) x 6,
// (c div 16) x 8), drawn in colour `c`, 0 elsewhere.
Pic font_sheet(int colour);

}  // namespace pack
