// The composition helpers and the frame routine paa.

#include <array>

#include "frontend_fixture.h"

namespace {

// The size goes into the first four bytes, high byte first: a width of 320 becomes 1 and 64.
// Pixels start at byte 300, and the bytes between are not set here.
uint8_t* make_picture(int w, int h) {
  auto* p = static_cast<uint8_t*>(emu::farmalloc(static_cast<uint32_t>(300 + w * h)));
  p[0] = static_cast<uint8_t>(w >> 8);
  p[1] = static_cast<uint8_t>(w & 0xFF);
  p[2] = static_cast<uint8_t>(h >> 8);
  p[3] = static_cast<uint8_t>(h & 0xFF);
  return p;
}

// The row length comes from the picture's own header, so the same helper serves the screens and
// the narrower sheets. Coordinates are not checked.
uint8_t& at(uint8_t* pic, int px, int py) { return pic[300 + py * pic_width(pic) + px]; }

// A sheet pixel that tells where it came from.
uint8_t sheet(int px, int py) { return static_cast<uint8_t>(1 + (px * 7 + py * 13) % 200); }

class ComposeTest : public StartTest {
 protected:
  void SetUp() override {
    StartTest::SetUp();
    virscn = make_picture(320, 200);
    backgrd = make_picture(320, 200);
    picture = make_picture(320, 200);
    cword = make_picture(320, 200);
    // Three frames of 25 x 25 lie in cells 26 wide, with one empty column to the left and one
    // empty row above. Frame 2 thus covers columns 27..51 and rows 1..25.
    act1 = make_picture(78, 26);
    // Eleven heads, 17 wide, lie in cells of 18 columns, plus one closing column: 11 * 18 + 1 =
    // 199. Head n is filled with 120 + n, so a drawn pixel tells which head it is.
    head = make_picture(199, 17);
    for (int py = 0; py < 200; ++py)
      for (int px = 0; px < 320; ++px) at(cword, px, py) = sheet(px, py);
    for (int f = 1; f <= 3; ++f)
      for (int py = 0; py < 25; ++py)
        for (int px = 0; px < 25; ++px) at(act1, 26 * (f - 1) + 1 + px, 1 + py) = ffprog::fixture::act_pixel(f, px, py);
    for (int n = 1; n <= 11; ++n)
      for (int py = 1; py < 16; ++py)
        for (int px = 0; px < 17; ++px) at(head, 18 * (n - 1) + 1 + px, py) = static_cast<uint8_t>(120 + n);
    pal = static_cast<uint8_t*>(emu::farmalloc(768));
    // The buffer has the layout rtpal takes, with entry n at 3 * (n - 1). Entry 0's triple at byte
    // 765 is not filled.
    for (int n = 1; n <= 255; ++n) {
      const auto c = ffprog::fixture::loaded_colour(n);
      for (int k = 0; k < 3; ++k) pal[3 * (n - 1) + k] = c[static_cast<size_t>(k)];
    }
  }
  void TearDown() override {
    pal = nullptr;
    StartTest::TearDown();
  }
  static std::array<uint8_t, 3> dac(int entry) {
    const uint8_t* d = emu::dac() + 3 * entry;
    return {d[0], d[1], d[2]};
  }
};

TEST_F(ComposeTest, ClearbackTilesTheSheetCornerOverBothScreens) {
  clearback();
  for (int py = 0; py < 200; ++py)
    for (int px = 0; px < 320; ++px) {
      // An 80 x 50 tile fits the screen four times each way. Pixel (100, 60), for example, shows
      // sheet pixel (20, 10).
      ASSERT_EQ(at(backgrd, px, py), sheet(px % 80, py % 50)) << px << "," << py;
      ASSERT_EQ(at(virscn, px, py), at(backgrd, px, py)) << px << "," << py;
    }
}

TEST_F(ComposeTest, MakeboxCoversExactlyItsRectangle) {
  for (int i = 0; i < 64000; ++i) virscn[300 + i] = 0;
  // The order is left, right, top, bottom, and the right and bottom edges are exclusive: the last
  // column drawn is 268 and the last row 180. Sheet pixels are never 0, so any nonzero pixel was
  // drawn by makebox.
  makebox(50, 269, 28, 181);
  for (int py = 0; py < 200; ++py)
    for (int px = 0; px < 320; ++px) {
      const bool inside = px >= 50 && px <= 268 && py >= 28 && py <= 180;
      ASSERT_EQ(at(virscn, px, py) != 0, inside) << px << "," << py;
    }
  // Corners come from the sheet's corners; the middle pieces start at row 69.
  EXPECT_EQ(at(virscn, 50, 28), sheet(160, 120));
  EXPECT_EQ(at(virscn, 268, 28), sheet(319, 120));
  EXPECT_EQ(at(virscn, 50, 180), sheet(160, 199));
  EXPECT_EQ(at(virscn, 268, 180), sheet(319, 199));
  // Rows 98..110 show only the middle pieces, drawn at row 69 from sheet row 130.
  EXPECT_EQ(at(virscn, 50, 100), sheet(160, 161));
  // Row 110 is 41 rows below row 69, where the middle piece starts, and 130 + 41 gives sheet row
  // 171.
  EXPECT_EQ(at(virscn, 268, 110), sheet(319, 171));
}

TEST_F(ComposeTest, ChangecolRecoloursOnlyTheOldColourInsideTheRectangle) {
  for (int i = 0; i < 64000; ++i) virscn[300 + i] = 34;
  at(virscn, 12, 10) = 15;
  // Here the order is left, top, right, bottom, and the far corner is included, unlike makebox.
  changecol(10, 10, 10, 10, 34, 31);  // a single pixel
  EXPECT_EQ(at(virscn, 10, 10), 31);
  EXPECT_EQ(at(virscn, 11, 10), 34);
  EXPECT_EQ(at(virscn, 10, 11), 34);
  changecol(10, 10, 14, 12, 34, 300);  // both corners included; low 8 bits of nc
  EXPECT_EQ(at(virscn, 14, 12), 44);
  EXPECT_EQ(at(virscn, 10, 10), 31);
  EXPECT_EQ(at(virscn, 12, 10), 15);
  EXPECT_EQ(at(virscn, 15, 12), 34);
  EXPECT_EQ(at(virscn, 14, 13), 34);
  changecol(0, 0, 319, 199, 256, 1);  // an old colour no pixel can have
  EXPECT_EQ(at(virscn, 0, 0), 34);
}

TEST_F(ComposeTest, PutManDrawsTheFrameInThePlayersColoursWithTheHeadOnTop) {
  Character& ch = man[6];
  for (int j = 0; j < 6; ++j) ch.color[j] = static_cast<int16_t>(40 + j);
  ch.color[6] = 15;
  ch.color[7] = 31;
  ch.color[8] = 10;
  ch.head = 3;
  hair[2] = 222;
  // Character numbers count from 1, so character 7 is man[6]. In the same way head 3 takes its
  // hair colour from hair[2].
  mans[1] = 7;  // character 7: head cell heads[6] = 5
  addput = 99;  // whatever the caller left
  Put_Man(100, 50, 1, 2);
  for (int j = 0; j <= 8; ++j) EXPECT_EQ(dac(161 + j), ffprog::fixture::loaded_colour(ch.color[j])) << j;
  EXPECT_EQ(dac(170), ffprog::fixture::loaded_colour(222));
  for (int py = 0; py < 25; ++py)
    for (int px = 0; px < 25; ++px) {
      // The head covers the top left 17 x 12 pixels and keeps its sheet value, 120 + 5. The offset
      // of 10 for player 1 applies to the body alone.
      const int expected = px < 17 && py < 12 ? 125 : ffprog::fixture::act_pixel(2, px, py) + 10;
      ASSERT_EQ(at(virscn, 100 + px, 50 + py), expected) << px << "," << py;
    }
  EXPECT_EQ(addput, 0);
  EXPECT_EQ(invput, 0);
}

TEST_F(ComposeTest, PutManWithAFrameOutsideOneToThreeDrawsNothing) {
  // Valid head and character numbers keep the lookups at number - 1 inside their tables, so the
  // frame is the one bad value.
  man[0].head = 1;
  mans[0] = 1;
  // 0 and 4 are the nearest values outside the range. The screen is not cleared between rounds
  // because none of them may draw.
  for (int16_t frame : {int16_t{0}, int16_t{4}, int16_t{-1}, int16_t{13}}) {
    Put_Man(10, 10, 0, frame);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(virscn[300 + i], 0) << "frame " << frame;
  }
  Put_Man2(10, 10, 11, 1);  // character 11 with player 0's colours
  // The character number passed to Put_Man2 stays in mans after the call.
  EXPECT_EQ(mans[0], 11);
  EXPECT_EQ(at(virscn, 10, 10), 131);  // head 11
}

TEST_F(ComposeTest, PaaBlinksAndCyclesThePalette) {
  paa();
  EXPECT_EQ(dac(250), ffprog::fixture::loaded_colour(108));
  // The colour starts at (60, 0, 0), and the first call moves 2 from red to blue. Entry 186 shows
  // it in full, 181 and 185 dimmed.
  EXPECT_EQ(dac(186), (std::array<uint8_t, 3>{58, 0, 2}));
  EXPECT_EQ(dac(181), (std::array<uint8_t, 3>{53, 0, 1}));
  EXPECT_EQ(dac(185), (std::array<uint8_t, 3>{33, 0, 1}));
  paa();
  EXPECT_EQ(dac(250), (std::array<uint8_t, 3>{63, 63, 63}));
  EXPECT_EQ(dac(185), (std::array<uint8_t, 3>{56, 0, 4}));  // the brightest level moved down
  // From (60, 0, 0) the colour reaches (20, 0, 40) after 20 calls and then
  // runs a cycle of 90.
  for (int k = 2; k < 20; ++k) paa();
  // Two calls above and 18 in the loop make 20. At 2 units each, red falls from 60 to 20 and blue
  // rises from 0 to 40.
  EXPECT_EQ(pr, 20);
  EXPECT_EQ(pg, 0);
  EXPECT_EQ(pb, 40);
  for (int k = 0; k < 90; ++k) {
    paa();
    ASSERT_EQ(pr + pg + pb, 60);
  }
  // The sum was just checked to be 60, so red 20 and blue 40 leave green at 0 and the whole colour
  // is back.
  EXPECT_EQ(pr, 20);
  EXPECT_EQ(pb, 40);
}

TEST_F(ComposeTest, PaaHoldsFramesTwoTicksApart) {
  paa();
  const int32_t first = past;
  paa();
  // The lower bound is the hold itself. The upper one allows a single extra tick, so a longer wait
  // fails as well.
  EXPECT_GE(past - first, 2);
  EXPECT_LE(past - first, 3);
  EXPECT_GE(now - first, 2);
}

}  // namespace
