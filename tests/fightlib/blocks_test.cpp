// Picture blocks: clipping at every edge, key colour, colour shift, flat
// colour, mirroring, opaque copies, the headers of get/getm, and buffers
// whose headers or arguments ask for more than they hold.
#include <random>

#include "lib_fixture.h"

namespace {

using Blocks = LibTest;

// The DOS library's putm, pixel by pixel, for buffers that hold what their
// headers say; the fast paths must match it exactly.
void model_putm(int x, int y, const uint8_t* pic1, uint8_t* back, int mb, int add, int inv) {
  const int w = pic_width(pic1), h = pic_height(pic1);
  const int bw = pic_width(back), bh = pic_height(back);
  if (x + w < 0 || x > bw - 1 || y + h < 0 || y > bh - 1) return;
  const int bx = x < 0 ? -x : 0, by = y < 0 ? -y : 0;
  const int ex = x + w > bw ? bw - x : w, ey = y + h > bh ? bh - y : h;
  for (int i = by; i < ey; ++i)
    for (int j = bx; j < ex; ++j) {
      uint8_t* out = &back[300 + (y + i) * bw + x + j];
      if (mb >= 256) {
        *out = pic1[300 + i * w + j];
        continue;
      }
      const int p = pic1[300 + i * w + (inv != 0 ? w - 1 - j : j)];
      if (p == mb) continue;
      *out = static_cast<uint8_t>(add == 0 ? p : add < 250 ? ((p + add) % 256 + 256) % 256 : (add + 6) % 256);
    }
}

// The DOS library's put onto a 320 x 200 screen.
void model_put(int col, int row, const uint8_t* buf, int make_bit, int add, uint8_t* scr) {
  const int w = pic_width(buf), h = pic_height(buf);
  if (col + w < 0 || col > 319 || row + h < 0 || row > 199) return;
  const int bx = col < 0 ? -col : 0, by = row < 0 ? -row : 0;
  const int ex = col + w > 320 ? 320 - col : w, ey = row + h > 200 ? 200 - row : h;
  for (int i = by; i < ey; ++i)
    for (int j = bx; j < ex; ++j) {
      const int p = buf[300 + i * w + j];
      uint8_t* out = &scr[(row + i) * 320 + col + j];
      if (make_bit >= 256)
        *out = static_cast<uint8_t>(p);
      else if (p != (make_bit & 0xFF))
        *out = static_cast<uint8_t>(((p + add) % 256 + 256) % 256);
    }
}

std::vector<uint8_t> bytes_of(const uint8_t* p, size_t n) { return {p, p + n}; }

// A w x h picture whose pixel (c, r) is c + 1 (never 0).
uint8_t* columns_pic(int w, int h) {
  uint8_t* p = make_pic(w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) px(p, c, r) = static_cast<uint8_t>(c + 1);
  return p;
}

struct EdgeCase {
  int col, row;
  int first_x, first_col, cols;  // screen column, picture column, count
  int first_y, first_row, rows;
};

// A 30 x 10 picture on the screen's edges: which columns and rows show where.
TEST_F(Blocks, PutClipsAtEveryScreenEdge) {
  const EdgeCase cases[] = {
      {-10, 0, 0, 10, 20, 0, 0, 10},  {300, 0, 300, 0, 20, 0, 0, 10}, {320, 0, 0, 0, 0, 0, 0, 0},
      {-30, 0, 0, 0, 0, 0, 0, 0},     {-31, 0, 0, 0, 0, 0, 0, 0},     {0, -4, 0, 0, 30, 0, 4, 6},
      {0, 195, 0, 0, 30, 195, 0, 5},  {0, 200, 0, 0, 0, 0, 0, 0},     {0, -10, 0, 0, 0, 0, 0, 0},
      {-5, 196, 0, 5, 25, 196, 0, 4}, {295, -8, 295, 0, 25, 0, 8, 2}, {100, 50, 100, 0, 30, 50, 0, 10},
  };
  uint8_t* pic = columns_pic(30, 10);
  for (int r = 0; r < 10; ++r) px(pic, 0, r) = static_cast<uint8_t>(200 + r);  // rows tell apart
  for (const int mode : {256, 0}) {
    for (const EdgeCase& e : cases) {
      std::memset(emu::vga_memory, 0xEE, 65536);
      put(static_cast<int16_t>(e.col), static_cast<int16_t>(e.row), pic, static_cast<int16_t>(mode));
      std::vector<uint8_t> expect(65536, 0xEE);
      for (int i = 0; i < e.rows; ++i)
        for (int j = 0; j < e.cols; ++j)
          expect[(e.first_y + i) * 320 + e.first_x + j] = px(pic, e.first_col + j, e.first_row + i);
      ASSERT_EQ(bytes_of(emu::vga_memory, 65536), expect) << "put at " << e.col << "," << e.row << " mode " << mode;
    }
  }
}

TEST_F(Blocks, PutmClipsAtTheTargetsOwnSize) {
  uint8_t* back = make_pic(80, 50, 0xEE);
  uint8_t* pic = columns_pic(20, 20);
  putm(70, 40, pic, back, 256);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(px(back, c, r), c >= 70 && r >= 40 ? c - 70 + 1 : 0xEE) << c << "," << r;
  putm(80, 0, pic, back, 0);  // wholly right of the target
  putm(0, 50, pic, back, 0);
  EXPECT_EQ(px(back, 79, 49), 10);
}

TEST_F(Blocks, KeyColourShiftAndFlatColour) {
  uint8_t* pic = make_pic(4, 1);
  const uint8_t src[4] = {10, 0, 20, 255};
  std::memcpy(pic + 300, src, 4);
  struct Case {
    int16_t add;
    uint8_t expect[4];
  };
  const Case putm_cases[] = {
      {0, {10, 0xEE, 20, 255}}, {47, {57, 0xEE, 67, 46}}, {-14, {252, 0xEE, 6, 241}}, {249, {3, 0xEE, 13, 248}},
      {250, {0, 0xEE, 0, 0}},   {255, {5, 0xEE, 5, 5}},   {300, {50, 0xEE, 50, 50}},  {-300, {222, 0xEE, 232, 211}},
  };
  for (const Case& c : putm_cases) {
    uint8_t* back = make_pic(4, 1, 0xEE);
    addput = c.add;
    putm(0, 0, pic, back, 0);
    EXPECT_EQ(bytes_of(back + 300, 4), bytes_of(c.expect, 4)) << "putm addput " << c.add;
  }
  // put has no flat colour: 250 and more still add.
  const Case put_cases[] = {{47, {57, 0xEE, 67, 46}}, {250, {4, 0xEE, 14, 249}}, {-14, {252, 0xEE, 6, 241}}};
  for (const Case& c : put_cases) {
    std::memset(emu::vga_memory, 0xEE, 64000);
    addput = c.add;
    put(0, 0, pic, 0);
    EXPECT_EQ(bytes_of(emu::vga_memory, 4), bytes_of(c.expect, 4)) << "put addput " << c.add;
  }
  // Opaque copies ignore addput.
  addput = 47;
  put(0, 0, pic, 256);
  EXPECT_EQ(bytes_of(emu::vga_memory, 4), bytes_of(src, 4));
}

TEST_F(Blocks, KeyOutsideAByteIsNoKeyForPutmButItsLowByteForPut) {
  uint8_t* pic = make_pic(2, 1);
  pic[300] = 255, pic[301] = 7;
  uint8_t* back = make_pic(2, 1, 0xEE);
  putm(0, 0, pic, back, -1);  // nothing transparent
  EXPECT_EQ(back[300], 255);
  EXPECT_EQ(back[301], 7);
  std::memset(emu::vga_memory, 0xEE, 2);
  put(0, 0, pic, -1);  // key 255
  EXPECT_EQ(emu::vga_memory[0], 0xEE);
  EXPECT_EQ(emu::vga_memory[1], 7);
  // A key of 7 compares the picture's own value, before the shift.
  addput = 1;
  put(0, 0, pic, 7);
  EXPECT_EQ(emu::vga_memory[0], 0);
  EXPECT_EQ(emu::vga_memory[1], 7);
}

TEST_F(Blocks, InvputMirrorsOnlyPutmsTransparentCopy) {
  uint8_t* pic = columns_pic(4, 2);  // rows 1 2 3 4
  invput = 1;
  uint8_t* back = make_pic(6, 2, 0xEE);
  putm(1, 0, pic, back, 0);
  EXPECT_EQ(bytes_of(back + 300, 6), (std::vector<uint8_t>{0xEE, 4, 3, 2, 1, 0xEE}));
  // Clipped at the left: target columns 0..2 take source columns 2, 1, 0.
  back = make_pic(6, 2, 0xEE);
  putm(-1, 0, pic, back, 0);
  EXPECT_EQ(bytes_of(back + 300, 6), (std::vector<uint8_t>{3, 2, 1, 0xEE, 0xEE, 0xEE}));
  back = make_pic(6, 2, 0xEE);
  putm(0, 0, pic, back, 256);
  EXPECT_EQ(bytes_of(back + 300, 6), (std::vector<uint8_t>{1, 2, 3, 4, 0xEE, 0xEE}));
  std::memset(emu::vga_memory, 0xEE, 8);
  put(0, 0, pic, 0);
  EXPECT_EQ(bytes_of(emu::vga_memory, 5), (std::vector<uint8_t>{1, 2, 3, 4, 0xEE}));
}

// Random pictures with many key pixels, random places across every edge,
// every drawing mode: the fast row copies against the pixel-by-pixel model.
TEST_F(Blocks, FastCopiesMatchThePixelModel) {
  std::mt19937 rng(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int16_t modes[] = {0, 0, 5, 255, 256, 300, -1, 1000};
  const int16_t adds[] = {0, 0, 47, -14, 249, 250, 255, 300, -300};
  std::vector<uint8_t> scr(64000);
  for (int round = 0; round < 400; ++round) {
    const int w = pick(0, 70), h = pick(0, 12);
    uint8_t* pic = make_pic(w, h);
    for (int i = 0; i < w * h; ++i) pic[300 + i] = static_cast<uint8_t>(pick(0, 1) ? 0 : pick(0, 7) * 37);
    const int bw = pick(1, 90), bh = pick(1, 20);
    uint8_t* back = make_pic(bw, bh);
    for (int i = 0; i < bw * bh; ++i) back[300 + i] = static_cast<uint8_t>(pick(0, 255));
    std::vector<uint8_t> expect(back, back + 300 + bw * bh);
    const int x = pick(-w - 3, bw + 3), y = pick(-h - 3, bh + 3);
    const int16_t mb = modes[pick(0, 7)];
    addput = adds[pick(0, 8)];
    invput = static_cast<int16_t>(pick(0, 3) == 0);
    model_putm(x, y, pic, expect.data(), mb, addput, invput);
    putm(static_cast<int16_t>(x), static_cast<int16_t>(y), pic, back, mb);
    ASSERT_EQ(bytes_of(back, expect.size()), expect)
        << "round " << round << " putm " << w << "x" << h << " at " << x << "," << y << " into " << bw << "x" << bh
        << " mb " << mb << " addput " << addput << " invput " << invput;

    const int col = pick(-w - 3, 323), row = pick(-h - 3, 203);
    for (int i = 0; i < 64000; ++i) scr[i] = emu::vga_memory[i] = static_cast<uint8_t>(i * 13);
    model_put(col, row, pic, mb, addput, scr.data());
    put(static_cast<int16_t>(col), static_cast<int16_t>(row), pic, mb);
    ASSERT_EQ(bytes_of(emu::vga_memory, 64000), scr) << "round " << round << " put at " << col << "," << row;
    emu::farfree(pic);
    emu::farfree(back);
  }
}

TEST_F(Blocks, GetAndGetmWriteOnlyHeaderBytes0To3) {
  for (int i = 0; i < 64000; ++i) emu::vga_memory[i] = static_cast<uint8_t>(i % 251);
  uint8_t* buf = make_pic(0, 0, 0, 300 + 100 * 100);
  for (int i = 4; i < 300; ++i) buf[i] = static_cast<uint8_t>(i);
  get(10, 20, 300, 3, buf);
  EXPECT_EQ(pic_width(buf), 300);
  EXPECT_EQ(pic_height(buf), 3);
  EXPECT_EQ(buf[0], 1);  // 300 = 1 * 256 + 44, big-endian
  EXPECT_EQ(buf[1], 44);
  for (int i = 4; i < 300; ++i) ASSERT_EQ(buf[i], static_cast<uint8_t>(i));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 300; ++c) ASSERT_EQ(px(buf, c, r), emu::vga_memory[(20 + r) * 320 + 10 + c]);

  uint8_t* back = make_pic(80, 50);
  for (int i = 0; i < 4000; ++i) back[300 + i] = static_cast<uint8_t>(i % 253);
  getm(0, 0, 100, 100, buf, back);
  EXPECT_EQ(pic_width(buf), 80);
  EXPECT_EQ(pic_height(buf), 50);
  for (int i = 4; i < 300; ++i) ASSERT_EQ(buf[i], static_cast<uint8_t>(i));
  EXPECT_EQ(bytes_of(buf + 300, 4000), bytes_of(back + 300, 4000));
  getm(70, 40, 100, 100, buf, back);
  EXPECT_EQ(pic_width(buf), 10);
  EXPECT_EQ(pic_height(buf), 10);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) ASSERT_EQ(px(buf, c, r), px(back, 70 + c, 40 + r));
}

// Rectangles leaving their source, pictures too large for their buffers,
// negative sizes, empty pictures: cut or skipped, never outside a buffer
// (the blocks are exactly as large as asked, so AddressSanitizer sees any
// stray byte).
TEST_F(Blocks, CuttingKeepsInsideBothBuffers) {
  for (int i = 0; i < 64000; ++i) emu::vga_memory[i] = static_cast<uint8_t>(i % 249);
  uint8_t* small = make_pic(0, 0, 0, 300 + 50);
  get(0, 0, 20, 20, small);  // 400 pixels into room for 50: two rows
  EXPECT_EQ(pic_width(small), 20);
  EXPECT_EQ(pic_height(small), 2);
  EXPECT_EQ(px(small, 19, 1), emu::vga_memory[320 + 19]);

  uint8_t* buf = make_pic(0, 0, 0, 300 + 400);
  get(-5, 198, 10, 10, buf);  // cut to the screen: columns 0..4, rows 198..199
  EXPECT_EQ(pic_width(buf), 5);
  EXPECT_EQ(pic_height(buf), 2);
  EXPECT_EQ(px(buf, 0, 0), emu::vga_memory[198 * 320]);
  get(10, 10, -3, 5, buf);
  EXPECT_EQ(pic_width(buf), 0);
  get(318, 0, 10, 1, buf);
  EXPECT_EQ(pic_width(buf), 2);

  uint8_t* back = columns_pic(8, 4);
  getm(-2, -1, 5, 3, buf, back);  // the part inside: columns 0..2, rows 0..1
  EXPECT_EQ(pic_width(buf), 3);
  EXPECT_EQ(pic_height(buf), 2);
  EXPECT_EQ(px(buf, 2, 1), 3);
  getm(8, 0, 5, 5, buf, back);  // at the right edge: nothing to cut
  EXPECT_EQ(pic_width(buf), 0);
  getm(2, 1, 4, -7, buf, back);
  EXPECT_EQ(pic_height(buf), 0);
  getm(0, 0, 5, 5, buf, nullptr);
  EXPECT_EQ(pic_width(buf), 0);

  uint8_t* tiny = static_cast<uint8_t*>(emu::farmalloc(3));  // not even a header
  get(0, 0, 5, 5, tiny);
  getm(0, 0, 5, 5, tiny, back);
  EXPECT_EQ(bytes_of(tiny, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(Blocks, HeadersAnnouncingMoreThanTheBlockAreCutToItsRows) {
  // Header says 10 x 10, the block holds 3 rows and a bit.
  uint8_t* liar = make_pic(10, 10, 9, 300 + 35);
  std::memset(emu::vga_memory, 0, 64000);
  put(0, 0, liar, 256);
  EXPECT_EQ(emu::vga_memory[2 * 320 + 9], 9);
  EXPECT_EQ(emu::vga_memory[3 * 320], 0);
  uint8_t* back = make_pic(20, 20, 0);
  putm(0, 0, liar, back, 0);
  EXPECT_EQ(px(back, 9, 2), 9);
  EXPECT_EQ(px(back, 0, 3), 0);
  // A target that lies about its size.
  uint8_t* target = make_pic(10, 10, 1, 300 + 25);
  putm(0, 0, back, target, 256);
  EXPECT_EQ(target[300 + 19], 9);
  EXPECT_EQ(target[300 + 24], 1);  // row 2 is not in the block
  uint8_t* buf = make_pic(0, 0, 0, 300 + 100);
  getm(0, 0, 10, 10, buf, liar);
  EXPECT_EQ(pic_height(buf), 3);
  // A block that ends inside its header has no pixels, whatever it says.
  auto* stub = static_cast<uint8_t*>(emu::farmalloc(100));
  stub[1] = 10, stub[3] = 10;
  putm(0, 0, stub, back, 256);
  putm(0, 0, back, stub, 256);
  put(0, 0, stub, 0);
  getm(0, 0, 5, 5, buf, stub);
  EXPECT_EQ(pic_height(buf), 0);
  getm(0, 0, 5, 5, stub, back);
  EXPECT_EQ(pic_width(stub), 5);
  EXPECT_EQ(pic_height(stub), 0);
  // Empty pictures draw nothing, into nothing.
  uint8_t* empty = make_pic(0, 0);
  putm(0, 0, empty, back, 0);
  putm(0, 0, back, empty, 256);
  put(0, 0, empty, 0);
  uint8_t* headless = static_cast<uint8_t*>(emu::farmalloc(2));
  putm(0, 0, headless, back, 256);
  putm(0, 0, back, headless, 256);
  put(0, 0, headless, 256);
  put(0, 0, nullptr, 256);
  EXPECT_EQ(px(back, 9, 2), 9);
}

// A picture drawn into itself takes the pixel-by-pixel order of the DOS
// library (top to bottom, left to right).
TEST_F(Blocks, PutmIntoItselfFollowsThePixelOrder) {
  for (const int16_t mb : {0, 256}) {
    for (const int16_t inv : {0, 1}) {
      uint8_t* pic = make_pic(40, 6);
      for (int i = 0; i < 240; ++i) pic[300 + i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i);
      std::vector<uint8_t> expect(pic, pic + 540);
      invput = inv;
      addput = 3;
      model_putm(1, 1, expect.data(), expect.data(), mb, addput, invput);
      putm(1, 1, pic, pic, mb);
      ASSERT_EQ(bytes_of(pic, 540), expect) << "mb " << mb << " invput " << inv;
    }
  }
}

}  // namespace
