// GRH files through load and save, and text drawn with the font sheet.
#include "lib_fixture.h"

namespace {

using Grh = LibTest;

std::vector<uint8_t> grh_file(int w, int h, size_t bytes = 0) {
  std::vector<uint8_t> f(bytes != 0 ? bytes : static_cast<size_t>(300 + w * h));
  for (size_t i = 4; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 11 + 1);
  if (f.size() >= 4) {
    f[0] = static_cast<uint8_t>(w >> 8), f[1] = static_cast<uint8_t>(w);
    f[2] = static_cast<uint8_t>(h >> 8), f[3] = static_cast<uint8_t>(h);
  }
  return f;
}

TEST_F(Grh, SaveAndLoadCarryAllBytesIncludingTheReserved) {
  uint8_t* pic = make_pic(2, 3);
  for (int i = 4; i < 306; ++i) pic[i] = static_cast<uint8_t>(i * 7);
  save("Pic.GRH", pic);
  EXPECT_EQ(read_file("Pic.GRH"), std::vector<uint8_t>(pic, pic + 306));
  uint8_t* back = make_pic(0, 0, 0, 306);
  load("pic.grh", back);  // matched case-insensitively
  EXPECT_EQ(std::vector<uint8_t>(back, back + 306), std::vector<uint8_t>(pic, pic + 306));
}

TEST_F(Grh, AShortFileFillsWhatItHolds) {
  write_file("short.grh", grh_file(10, 10, 350));
  uint8_t* pic = make_pic(0, 0, 0, 400);
  std::memset(pic, 0xAA, 400);
  load("short.grh", pic);
  const std::vector<uint8_t> f = grh_file(10, 10, 350);
  EXPECT_EQ(std::vector<uint8_t>(pic, pic + 350), f);
  EXPECT_EQ(std::vector<uint8_t>(pic + 350, pic + 400), std::vector<uint8_t>(50, 0xAA));
}

struct Refused {
  const char* name;
  std::vector<uint8_t> content;  // empty with write false: no file
  bool write;
};

// Missing, shorter than the size bytes, or more than the buffer holds: the
// name is printed with no line end, the pause does not hang (no key can
// come), the buffer stays as it was.
TEST_F(Grh, UnusableFilesLeaveTheBufferAndPrintTheirName) {
  const Refused cases[] = {
      {"missing.grh", {}, false},
      {"empty.grh", {}, true},
      {"three.grh", {0, 1, 0}, true},
      {"big.grh", grh_file(20, 20), true},          // 700 bytes into 400
      {"wide.grh", grh_file(255, 255, 400), true},  // 65,325 bytes announced
  };
  for (const bool installed : {false, true}) {
    if (installed) Install_Keyboard();
    for (const Refused& c : cases) {
      if (c.write) write_file(c.name, c.content);
      uint8_t* pic = make_pic(0, 0, 0, 400);
      std::memset(pic, 0x5A, 400);
      ::testing::internal::CaptureStdout();
      load(c.name, pic);
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.name);
      EXPECT_EQ(std::vector<uint8_t>(pic, pic + 400), std::vector<uint8_t>(400, 0x5A)) << c.name;
    }
  }
}

TEST_F(Grh, AHeaderTooLargeForAnyPictureIsRefusedEvenOutsideTheHeap) {
  write_file("huge.grh", grh_file(256, 256, 600));
  std::vector<uint8_t> buf(600, 0x11);
  ::testing::internal::CaptureStdout();
  load("huge.grh", buf.data());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "huge.grh");
  EXPECT_EQ(buf, std::vector<uint8_t>(600, 0x11));
  // Memory that is no far-heap block is taken at the header's word.
  write_file("ok.grh", grh_file(3, 3));
  load("ok.grh", buf.data());
  EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 309), grh_file(3, 3));
  EXPECT_EQ(buf[309], 0x11);
}

TEST_F(Grh, SaveNeverReadsPastItsBlockAndReportsABadName) {
  uint8_t* liar = make_pic(10, 10, 4, 306);  // header says 400 bytes of pixels
  save("liar.grh", liar);
  EXPECT_EQ(read_file("liar.grh").size(), 306u);
  ::testing::internal::CaptureStdout();
  save("no/such/dir/x.grh", liar);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Bad file name: no/such/dir/x.grh\n");
}

// A 96 x 128 sheet whose glyph pixels tell where they were cut from.
uint8_t* font_sheet() {
  uint8_t* sheet = make_pic(96, 128);
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 96; ++c) px(sheet, c, r) = static_cast<uint8_t>(1 + (c * 3 + r * 5) % 250);
  for (int r = 16; r < 24; ++r)  // glyph 32, the space, left empty but one pixel
    for (int c = 0; c < 6; ++c) px(sheet, c, r) = 0;
  px(sheet, 0, 16) = 222;
  return sheet;
}

TEST_F(Grh, WordfmCutsEachGlyphFromItsCell) {
  new_words = font_sheet();
  uint8_t* back = make_pic(320, 20);
  const uint64_t heap = emu::heap_in_use();
  wordfm(116, 3, 0, " 7", back);
  EXPECT_EQ(emu::heap_in_use(), heap);  // the scratch buffer is given back
  EXPECT_EQ(px(back, 116, 3), 222);     // glyph 32 at 116
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 320; ++c) {
      uint8_t expect = 0;
      if (c == 116 && r == 3) expect = 222;
      if (c >= 121 && c < 126 && r >= 3 && r < 10) expect = px(new_words, 42 + c - 121, 24 + r - 3);  // glyph 55
      ASSERT_EQ(px(back, c, r), expect) << c << "," << r;
    }
}

TEST_F(Grh, WordfmSpacingShiftMirrorAndClipping) {
  new_words = font_sheet();
  uint8_t* back = make_pic(30, 10);
  wordfm(0, 0, 0, "", back);
  EXPECT_EQ(std::vector<uint8_t>(back + 300, back + 600), std::vector<uint8_t>(300, 0));

  wordfm(0, 0, 2, "AA", back);  // 'A' = 65: cell (6, 32)
  EXPECT_EQ(px(back, 7, 0), px(new_words, 6, 32));
  EXPECT_EQ(px(back, 5, 0), 0);
  EXPECT_EQ(px(back, 6, 0), 0);

  back = make_pic(30, 10);
  addput = -14;
  invput = 1;
  wordfm(0, 0, 0, "A", back);
  EXPECT_EQ(px(back, 0, 0), static_cast<uint8_t>(px(new_words, 10, 32) - 14));
  EXPECT_EQ(px(back, 4, 6), static_cast<uint8_t>(px(new_words, 6, 38) - 14));
  addput = invput = 0;

  back = make_pic(30, 10);
  wordfm(27, 8, 0, "\xff\x01", back);  // clipped at the right and bottom edges
  EXPECT_EQ(px(back, 29, 9), px(new_words, 90 + 2, 120 + 1));
}

TEST_F(Grh, WordfmWithASmallOrMissingSheetDrawsOnlyWhatIsThere) {
  uint8_t* back = make_pic(30, 10, 0);
  wordfm(0, 0, 0, "A", back);  // no sheet at all
  new_words = make_pic(20, 20, 9);
  wordfm(0, 0, 0,
         "\x03"
         "A",
         back);  // glyph 3 inside the sheet, glyph 65 beyond it
  EXPECT_EQ(px(back, 0, 0), 9);
  EXPECT_EQ(px(back, 5, 0), 0);
}

}  // namespace
