// The roles the screens rely on, read from the pack's files: rectangles,
// the colour sets of regions, the colours the program rewrites or shifts,
// and frame pieces that join into boxes of any size under the program's own
// makebox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "frontend.h"
#include "pack_fixture.h"

namespace {

using packtest::Grh;
using packtest::Pack;

class PackRoles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Pack::get().ok()) << "datapack failed: " << Pack::get().message(); }
  const Pack& pack() { return Pack::get(); }
  Grh grh(const std::string& name) {
    Grh g = pack().grh(name);
    EXPECT_GT(g.w, 0) << name << " unreadable";
    return g;
  }
};

bool any_in(const std::set<int>& s, int lo, int hi) {
  auto it = s.lower_bound(lo);
  return it != s.end() && *it <= hi;
}

TEST_F(PackRoles, WalkingFramesUseOnlyTransparencyAndPlayerOnesBlock) {
  Grh a = grh("ACT1.GRH");
  for (int c : a.colours()) EXPECT_TRUE(c == 0 || (c >= 151 && c <= 160)) << "colour " << c;
  std::vector<std::set<int>> frames;
  std::vector<std::vector<int>> pixels;
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    std::set<int> s = a.colours(26 * f + 1, 1, 25, 25);
    // Skin, upper body, legs, the fixed outline colour and transparency.
    for (int c : {0, 151, 153, 155, 159}) EXPECT_TRUE(s.count(c)) << "colour " << c;
    std::vector<int> px;
    for (int y = 1; y < 26; ++y)
      for (int x = 26 * f + 1; x < 26 * f + 26; ++x) px.push_back(a.at(x, y));
    pixels.push_back(px);
  }
  EXPECT_NE(pixels[0], pixels[1]);
  EXPECT_NE(pixels[1], pixels[2]);
  EXPECT_NE(pixels[0], pixels[2]);
}

TEST_F(PackRoles, RewrittenEntriesAppearOnlyWhereTheyBelong) {
  for (const packtest::PictureFile& picture : packtest::picture_files()) {
    const std::string& name = picture.name;
    SCOPED_TRACE(name);
    std::set<int> s = grh(name).colours();
    // Player colour blocks change whenever a fighter is drawn.
    if (name != "ACT1.GRH") {
      EXPECT_FALSE(any_in(s, 151, 180));
    }
    // The blink is for the join prompts, the slot colours for the boards.
    bool key = name.rfind("KEY", 0) == 0, board = name.find("board") != std::string::npos;
    EXPECT_EQ(s.count(250) > 0, key);
    if (!board) {
      EXPECT_FALSE(any_in(s, 201, 219));
    }
  }
}

TEST_F(PackRoles, HandOffCaptionIsDrawnInColour255Only) {
  Grh w = grh("CWORD.GRH");
  EXPECT_EQ(w.colours(80, 70, 80, 14), (std::set<int>{0, 255}));
}

TEST_F(PackRoles, MenuItemColoursHaveADimTwin47EntriesHigher) {
  Grh w = grh("CWORD.GRH");
  const int items[4][4] = {{80, 0, 88, 14}, {80, 14, 88, 14}, {80, 42, 64, 14}, {80, 56, 64, 14}};
  const int rewritten[][2] = {{106, 106}, {108, 108}, {151, 186}, {201, 219}, {250, 250}};
  for (const auto& r : items) {
    SCOPED_TRACE("item at y " + std::to_string(r[1]));
    std::set<int> s = w.colours(r[0], r[1], r[2], r[3]);
    s.erase(0);
    EXPECT_GE(s.size(), 3u) << "the label is drawn";
    for (int c : s) {
      ASSERT_LE(c + 47, 255) << "colour " << c;
      EXPECT_LT(pack().luminance(c + 47), pack().luminance(c)) << "twin of " << c << " is not dimmer";
      for (const auto& rw : rewritten) EXPECT_FALSE(c + 47 >= rw[0] && c + 47 <= rw[1]) << "twin of " << c;
    }
  }
}

TEST_F(PackRoles, FontHasEveryPrintableGlyphAndReadsFourteenEntriesLower) {
  Grh f = grh("newfonts");
  auto glyph = [&](int c) { return f.colours((c % 16) * 6, (c / 16) * 8, 5, 7); };
  EXPECT_EQ(glyph(' '), (std::set<int>{0}));
  for (int c = 33; c < 127; ++c) EXPECT_GT(glyph(c).size(), 1u) << "glyph " << c;
  // Labels are drawn on the contest board's slots, whose colour on screen is
  // entry 108's (201..219 are set to it there).
  Grh board = grh("c1board.grh");
  std::set<int> under;
  for (int k = 0; k < 10; ++k)
    for (int c : board.colours(113 + 20 * k + 3 - 108, 168 - 33, 10, 7)) under.insert(c >= 201 && c <= 219 ? 108 : c);
  std::set<int> font = f.colours();
  font.erase(0);
  ASSERT_FALSE(font.empty());
  for (int fc : font) {
    for (int shown : {fc, fc - 14}) {
      SCOPED_TRACE("font colour " + std::to_string(fc) + " drawn as " + std::to_string(shown));
      ASSERT_GE(shown, 1);
      EXPECT_FALSE(shown >= 151 && shown <= 186) << "rewritten at run time";
      EXPECT_GT(pack().luminance(shown), 25 * 100) << "too dark";
      for (int b : under) EXPECT_GT(std::abs(pack().luminance(shown) - pack().luminance(b)), 15 * 100) << "on " << b;
    }
  }
}

TEST_F(PackRoles, CaptionStripsAreInPlaceWithBlankTopRows) {
  Grh w = grh("CWORD.GRH");
  // The contest cuts players 1..3 at (0, 121 + 14p), 14 rows, so row 120 + 14p
  // is never shown there and rows 134, 148, 162 would be: keep them blank.
  for (int y : {120, 134, 148, 162}) EXPECT_EQ(w.colours(0, y, 64, 1), (std::set<int>{0})) << "row " << y;
  struct Strip {
    int x, y, w, h;
  };
  std::vector<Strip> strips = {{80, 84, 64, 14}, {80, 98, 64, 14}, {0, 106, 64, 14}, {0, 162, 24, 14}};
  for (int g = 1; g <= 4; ++g) strips.push_back({80, 98 + 14 * g, 64, 14});
  for (int p = 0; p < 3; ++p) strips.push_back({0, 120 + 14 * p, 64, 14});
  for (int k = 0; k < 4; ++k) strips.push_back({171, 15 * k, 64, 13});
  for (int k = 0; k < 3; ++k) strips.push_back({241, 15 * k, 64, 13});
  for (const Strip& s : strips) EXPECT_GE(w.colours(s.x, s.y, s.w, s.h).size(), 3u) << s.x << "," << s.y;
}

// The frame box (x1..x2-1, y1..y2-1) as the program's own makebox draws it
// from the pack's interface sheet onto a 320 x 200 screen; -1 where it drew
// nothing.
std::vector<int> drawn_box(const Grh& w, int x1, int x2, int y1, int y2) {
  using namespace frontend::pictures;
  emu::reset_for_tests();
  ResetFrontEnd();
  auto buffer = [](int bw, int bh) {
    auto* p = static_cast<uint8_t*>(emu::farmalloc(static_cast<uint32_t>(300 + bw * bh)));
    std::fill(p, p + 300 + bw * bh, uint8_t{0});
    p[0] = static_cast<uint8_t>(bw >> 8), p[1] = static_cast<uint8_t>(bw), p[2] = static_cast<uint8_t>(bh >> 8),
    p[3] = static_cast<uint8_t>(bh);
    return p;
  };
  cword = buffer(w.w, w.h);
  std::copy(w.px.begin(), w.px.end(), cword + 300);
  picture = buffer(320, 200);
  virscn = buffer(320, 200);
  // A colour the frame pieces do not hold marks what was left alone.
  const std::set<int> used = w.colours(160, 120, 160, 80);
  int blank = 0;
  while (blank < 255 && used.count(blank)) ++blank;
  std::fill(virscn + 300, virscn + 300 + 64000, static_cast<uint8_t>(blank));
  makebox(static_cast<int16_t>(x1), static_cast<int16_t>(x2), static_cast<int16_t>(y1), static_cast<int16_t>(y2));
  std::vector<int> canvas(virscn + 300, virscn + 300 + 64000);
  for (int& c : canvas)
    if (c == blank) c = -1;
  emu::reset_for_tests();
  ResetFrontEnd();
  return canvas;
}

TEST_F(PackRoles, FramePiecesJoinIntoSeamlessBoxes) {
  Grh w = grh("CWORD.GRH");
  ASSERT_EQ(w.w, 320);
  ASSERT_EQ(w.h, 200);
  const int cw = 320, ch = 200;
  // At least 160 x 80 (narrower boxes lose their left and top edges under the
  // right and lower pieces, whatever the art) and at most 190 rows (the
  // middle pieces end with the bottom edge, which the lower pieces cover only
  // while the box is less than 210 rows minus twice the edge's thickness).
  const int boxes[][4] = {{36, 284, 67, 146}, {21, 299, 28, 177}, {12, 308, 28, 177}, {50, 269, 28, 181},
                          {40, 279, 28, 181}, {0, 160, 0, 80},    {5, 305, 3, 193},   {7, 200, 11, 150}};
  const int inside = w.at(240, 160);
  EXPECT_NE(w.at(160, 160), inside) << "left edge at column 160";
  EXPECT_NE(w.at(319, 160), inside) << "right edge at column 319";
  EXPECT_NE(w.at(240, 120), inside) << "top edge at row 120";
  EXPECT_NE(w.at(240, 199), inside) << "bottom edge at row 199";
  for (const auto& b : boxes) {
    int x1 = b[0], x2 = b[1], y1 = b[2], y2 = b[3];
    SCOPED_TRACE("box " + std::to_string(x1) + ".." + std::to_string(x2) + " x " + std::to_string(y1) + ".." +
                 std::to_string(y2));
    std::vector<int> c = drawn_box(w, x1, x2, y1, y2);
    auto at = [&](int x, int y) { return c[static_cast<size_t>(y * cw + x)]; };
    // Exactly the box's columns x1..x2-1 and rows y1..y2-1 are covered.
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        bool in = x >= x1 && x < x2 && y >= y1 && y < y2;
        ASSERT_EQ(at(x, y) >= 0, in) << x << "," << y;
      }
    // Edges as on the sheet, corners as on the sheet.
    EXPECT_EQ(at(x1, (y1 + y2) / 2), w.at(160, 160));
    EXPECT_EQ(at(x2 - 1, (y1 + y2) / 2), w.at(319, 160));
    EXPECT_EQ(at((x1 + x2) / 2, y1), w.at(240, 120));
    EXPECT_EQ(at((x1 + x2) / 2, y2 - 1), w.at(240, 199));
    for (int d = 0; d < 8; ++d) {
      EXPECT_EQ(at(x1 + d, y1 + d), w.at(160 + d, 120 + d));
      EXPECT_EQ(at(x2 - 1 - d, y2 - 1 - d), w.at(319 - d, 199 - d));
    }
    // No seams: away from the corners every row (and every column) of the
    // band repeats, and the inside is one colour.
    const int band = 10;
    for (int y = y1 + band; y < y2 - band; ++y)
      for (int x = x1; x < x2; ++x) ASSERT_EQ(at(x, y), at(x, y1 + band)) << x << "," << y;
    for (int x = x1 + band; x < x2 - band; ++x)
      for (int y = y1; y < y2; ++y) ASSERT_EQ(at(x, y), at(x1 + band, y)) << x << "," << y;
    EXPECT_EQ(at(x1 + band, y1 + band), inside);
  }
}

TEST_F(PackRoles, TitleKeepsTheMenuItemAreasClear) {
  Grh m = grh("MAIN.GRH");
  EXPECT_EQ(m.colours(128, 112, 64, 14), (std::set<int>{0}));
  EXPECT_EQ(m.colours(116, 133, 88, 14), (std::set<int>{0}));
  EXPECT_EQ(m.colours(128, 154, 64, 14), (std::set<int>{0}));
  std::set<int> title = m.colours(0, 0, 320, 100);
  EXPECT_GT(title.size(), 12u);
  EXPECT_TRUE(any_in(title, 181, 186)) << "the title glows in the colour cycle";
}

TEST_F(PackRoles, BackgroundTileIsQuietBehindWhiteText) {
  Grh w = grh("CWORD.GRH");
  int brightest = 0;
  for (int c : w.colours(0, 0, 80, 50)) brightest = std::max(brightest, pack().luminance(c));
  EXPECT_GT(pack().luminance(15) - brightest, 40 * 100);
}

TEST_F(PackRoles, ModeScreenCellsLabelsAndTextUseTheRecolouredEntries) {
  Grh m = grh("mode.grh");
  auto has = [&](int x0, int y0, int x1, int y1, std::initializer_list<int> cs) {
    std::set<int> s = m.colours(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    for (int c : cs) EXPECT_TRUE(s.count(c)) << "colour " << c << " in " << x0 << "," << y0 << ".." << x1 << "," << y1;
  };
  for (int n = 2; n <= 8; ++n) has(66 + 24 * n, 54, 80 + 24 * n, 66, {34, 15});
  for (int g = 1; g <= 5; ++g) has(128, 55 + 18 * g, 257, 72 + 18 * g, {34, 15});
  for (int v = 1; v <= 2; ++v) has(24 + 90 * v, 168, 90 + 90 * v, 185, {34, 15});
  for (const auto& rows : {std::pair{36, 67}, std::pair{69, 164}, std::pair{166, 188}})
    has(36, rows.first, 103, rows.second, {98});
  // The entries the screen recolours to are not drawn by the picture, and the
  // recoloured ones lie where the recolourings reach.
  std::set<int> all = m.colours();
  for (int c : {31, 35, 13, 118}) EXPECT_FALSE(all.count(c)) << c;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      int c = m.at(x, y);
      bool area = (y >= 36 && y <= 67) || (y >= 69 && y <= 164) || (y >= 166 && y <= 188);
      bool ok = (c != 98 || (area && x >= 36 && x <= 103)) && (c != 34 || (area && x >= 105 && x <= 280)) &&
                (c != 15 || (area && x >= 36 && x <= 280));
      ASSERT_TRUE(ok) << "colour " << c << " at " << x << "," << y;
    }
}

TEST_F(PackRoles, GroupRowsAreRowColourWithWhiteText) {
  Grh g = grh("cgroup.grh");
  for (int k = 1; k <= 4; ++k) {
    std::set<int> s = g.colours(21, 50 + 17 * (k - 1), 64, 15);
    EXPECT_TRUE(s.count(108) && s.count(15)) << "group " << k;
  }
  std::set<int> all = g.colours();
  EXPECT_FALSE(all.count(106));
  EXPECT_FALSE(all.count(12));
}

TEST_F(PackRoles, NumberBoxesSitWhereTheCountIsHighlighted) {
  for (int variant = 1; variant <= 2; ++variant) {
    Grh h = grh("c" + std::to_string(variant) + "hm.grh");
    int last = variant == 1 ? 10 : 9;
    for (int k = 1; k <= 10; ++k) {
      // Screen x 77 + 16(k - 1) .. 92 + 16(k - 1) (10: 221..244), y 100..114;
      // the picture is drawn at (53, 25).
      int x0 = 77 + 16 * (k - 1) - 53, x1 = (k < 10 ? 92 + 16 * (k - 1) : 244) - 53;
      std::set<int> s = h.colours(x0, 100 - 25, x1 - x0 + 1, 15);
      SCOPED_TRACE("c" + std::to_string(variant) + "hm box " + std::to_string(k));
      EXPECT_EQ(s.count(108) && s.count(15), k <= last);
    }
    EXPECT_FALSE(h.colours().count(106));
  }
}

TEST_F(PackRoles, BoardSlotsArePlainWhereHeadsAndLabelsLand) {
  for (int variant = 1; variant <= 2; ++variant) {
    Grh b = grh("c" + std::to_string(variant) + "board.grh");
    int slots = variant == 1 ? 10 : 9;
    for (int k = 0; k < slots; ++k) {
      int x = variant == 1 ? 113 + 20 * k : 113 + 70 * (k / 3) + 20 * (k % 3);
      SCOPED_TRACE("board " + std::to_string(variant) + " slot " + std::to_string(k));
      std::set<int> head = b.colours(x - 108, 152 - 33, 17, 15);
      std::set<int> label = b.colours(x + 3 - 108, 168 - 33, 10, 7);
      EXPECT_EQ(head.size(), 1u);
      EXPECT_EQ(label, head);
    }
  }
}

TEST_F(PackRoles, FacesAndHeadsFillTheirCells) {
  Grh f = grh("FACE.GRH");
  for (int n = 1; n <= 11; ++n) {
    int x = 50 * ((n - 1) % 6), y = 50 * ((n - 1) / 6);
    EXPECT_GE(f.colours(x, y, 50, n <= 6 ? 50 : 49).size(), 12u) << "face " << n;
  }
  Grh h = grh("HEAD2.GRH");
  for (int n = 1; n <= 11; ++n) {
    int x = 18 * (n - 1) + 1;
    std::set<int> s = h.colours(x, 1, 17, 12);
    EXPECT_GE(s.size(), 5u) << "head " << n;
    EXPECT_TRUE(s.count(0)) << "head " << n << " is transparent around";
    EXPECT_GE(h.colours(x, 1, 17, 15).size(), s.size()) << "board cut of head " << n;
  }
}

TEST_F(PackRoles, SpecialCharacterStandsOut) {
  // Only the eleventh panel glows in the colour cycle.
  for (char c = 'a'; c <= 'k'; ++c) {
    std::set<int> s = grh(std::string("SUPER") + c + ".GRH").colours();
    EXPECT_EQ(any_in(s, 181, 186), c == 'k') << c;
  }
}

}  // namespace
