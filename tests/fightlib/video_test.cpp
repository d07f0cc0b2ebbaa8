// Mode 13h, the DAC through rtpal/getpal/palette, pixels, the palette file,
// the allocate-or-end routines and the video start-up.
#include <cstdio>

#include "lib_fixture.h"

namespace {

using Video = LibTest;

// The DAC is read as 256 entries of three bytes each, red first, so entry 108 starts at byte 324.
const uint8_t* dac_entry(int n) { return emu::dac() + 3 * n; }

std::vector<uint8_t> palette_bytes() {
  std::vector<uint8_t> p(768);
  // The remainder keeps each value within 0..63, the range of a DAC component. Neighbouring bytes
  // differ (3, 10, 17 and so on), so a copy that is off by one byte or one colour fails the
  // comparison.
  for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
  return p;
}

TEST_F(Video, RtpalStartsAtEntry1AndEndsOnEntry0) {
  std::vector<uint8_t> p = palette_bytes();
  // The first and last triples get values of their own, because they are the two that show where
  // the loading starts and where it wraps.
  p[0] = 1, p[1] = 2, p[2] = 3;
  p[765] = 4, p[766] = 5, p[767] = 6;
  rtpal(p.data());
  EXPECT_EQ(std::vector<uint8_t>(dac_entry(1), dac_entry(1) + 3), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::vector<uint8_t>(dac_entry(0), dac_entry(0) + 3), (std::vector<uint8_t>{4, 5, 6}));
  // Triple n - 1 of the buffer belongs to entry n. Bytes 0..764 therefore fill entries 1..255, and
  // the triple at 765 is left for entry 0.
  for (int n = 1; n < 256; ++n)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(dac_entry(n)[c], p[3 * (n - 1) + c]) << "entry " << n;
  // Entry 108's loaded colour is bytes 321..323.
  EXPECT_EQ(dac_entry(108)[0], p[321]);
  EXPECT_EQ(dac_entry(108)[2], p[323]);
}

TEST_F(Video, GetpalFillsBothBuffersInRtpalLayoutAndRoundTrips) {
  const std::vector<uint8_t> p = palette_bytes();
  rtpal(p.data());
  const std::vector<uint8_t> before(emu::dac(), emu::dac() + 768);
  // The two buffers start with different fill values, both above 63, so a byte that getpal leaves
  // unwritten cannot pass for a colour.
  std::vector<uint8_t> a(768, 0xEE), b(768, 0xDD);
  getpal(a.data(), b.data());
  EXPECT_EQ(a, p);
  EXPECT_EQ(b, p);
  // Loading the result again must give the same DAC. This holds only if getpal also reads from
  // entry 1 and puts entry 0 last.
  rtpal(a.data());
  EXPECT_EQ(std::vector<uint8_t>(emu::dac(), emu::dac() + 768), before);
}

TEST_F(Video, PaletteSetsOneEntryOnly) {
  const std::vector<uint8_t> p = palette_bytes();
  rtpal(p.data());
  std::vector<uint8_t> expect(emu::dac(), emu::dac() + 768);
  palette(250, 10, 20, 30);
  palette(0, 63, 0, 1);
  // Unlike rtpal, palette takes the DAC's own entry number without a shift: entry 250 is at bytes
  // 750..752 and entry 0 at bytes 0..2.
  expect[750] = 10, expect[751] = 20, expect[752] = 30;
  expect[0] = 63, expect[1] = 0, expect[2] = 1;
  EXPECT_EQ(std::vector<uint8_t>(emu::dac(), emu::dac() + 768), expect);
}

TEST_F(Video, PsetKeepsLowByteAndPointReadsBack) {
  pset(5, 7, 256);
  pset(6, 7, -1);
  pset(319, 199, 0x1234);
  EXPECT_EQ(emu::vga_memory[7 * 320 + 5], 0);
  EXPECT_EQ(emu::vga_memory[7 * 320 + 6], 255);
  EXPECT_EQ(emu::vga_memory[63999], 0x34);
  EXPECT_EQ(point(6, 7), 255);
  EXPECT_EQ(point(319, 199), 0x34);
}

TEST_F(Video, PsetOffTheScreenWritesNothing) {
  // The whole 64K window is compared, not just the 64,000 visible bytes. Without a range check, x
  // = 320 in row 0 would land on the first pixel of row 1, and y = 200 would land at offset 64000,
  // below the picture.
  const std::vector<uint8_t> before(emu::vga_memory, emu::vga_memory + 65536);
  pset(-1, 0, 9);
  pset(320, 0, 9);
  pset(0, 200, 9);
  pset(0, -1, 9);
  EXPECT_EQ(std::vector<uint8_t>(emu::vga_memory, emu::vga_memory + 65536), before);
  EXPECT_EQ(point(400, 3), 0);
}

TEST_F(Video, ClsClearsTheScreenAndKeepsTheDac) {
  const std::vector<uint8_t> p = palette_bytes();
  rtpal(p.data());
  std::memset(emu::vga_memory, 77, 65536);
  cls();
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(emu::vga_memory[i], 0) << i;
  EXPECT_EQ(emu::vga_memory[64000], 77);  // beyond the visible screen
  // Entry 0 was loaded from the last triple, and p[765] is 46, so a DAC reset to black would be
  // noticed here.
  EXPECT_EQ(std::vector<uint8_t>(emu::dac(), emu::dac() + 768)[0], p[765]);
}

TEST_F(Video, ScreenSetsTheBiosMode) {
  screen(19);
  EXPECT_EQ(emu::video_mode(), 0x13);
  screen(3);
  EXPECT_EQ(emu::video_mode(), 3);
}

TEST_F(Video, LoadpalReadsThe768Bytes) {
  const std::vector<uint8_t> p = palette_bytes();
  // The name is in capitals here and in small letters in the next test. Both must be found, also
  // on a file system that tells the two apart.
  write_file("PAL", p);
  std::vector<uint8_t> got(768);
  loadpal(got.data());
  EXPECT_EQ(got, p);
}

TEST_F(Video, MissingShortOrLongerPalEndsWithCode4NamingTheFile) {
  std::vector<uint8_t> got(768);
  // Each EXPECT_EXIT runs its statement in a child process, so the test goes on after loadpal has
  // ended that child. The pattern is matched against standard error.
  EXPECT_EXIT(loadpal(got.data()), ::testing::ExitedWithCode(4), "pal: cannot open");
  write_file("pal", std::vector<uint8_t>(500, 1));
  EXPECT_EXIT(loadpal(got.data()), ::testing::ExitedWithCode(4), "pal: file is 500 bytes, a palette needs 768");
  write_file("pal", std::vector<uint8_t>(769, 1));  // refused before it is read
  EXPECT_EXIT(loadpal(got.data()), ::testing::ExitedWithCode(4), "pal: file is 769 bytes, a palette has 768");
}

// Runs `fn` in a death test with standard output sent to `path`.
template <typename Fn>
void with_stdout_to(const std::string& path, Fn fn) {
  // Death tests match standard error only, so text printed to standard output has to go through a
  // file. Code 99 keeps a failed redirection apart from the exit codes the tests expect.
  if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::_Exit(99);
  fn();
}

TEST_F(Video, UallocFailureEndsWithCode1AndTheSize) {
  const std::string out = dir_.file("out.txt");
  // The limit is set before the child starts and holds there too. The request of 70000 is above
  // 65535, so the printed number also shows that the size was not cut to 16 bits.
  emu::set_heap_limit(1000);
  EXPECT_EXIT(with_stdout_to(out, [] { ualloc(70000); }), ::testing::ExitedWithCode(1), "");
  const std::vector<uint8_t> text = read_file(out);
  EXPECT_EQ(std::string(text.begin(), text.end()), "Memory alloc error ! 70000");
}

TEST_F(Video, UallocFailureWithTheHandlerInstalledPutsVector9Back) {
  Install_Keyboard();
  emu::set_heap_limit(10);
  EXPECT_EXIT(
      {
        std::freopen("/dev/null", "w", stdout);
        ualloc(500);
      },
      ::testing::ExitedWithCode(1), "");
  // The child ended through emu::exit, which restores the system's handler;
  // here the handler is still ours.
  EXPECT_EQ(emu::getvect(9), New_Key_Int);
}

TEST_F(Video, UallocGivesAZeroedBlockOfTheSize) {
  uint8_t* p = ualloc(500);
  EXPECT_EQ(emu::block_room(p), 500u);
  EXPECT_EQ(p[499], 0);
}

TEST_F(Video, VallocUsesTheLow16BitsAndFailsWithCode3InTextMode) {
  // 65,636 is 10064h, and its low 16 bits are 0064h, which is 100.
  uint8_t* p = valloc(65536 + 100);
  EXPECT_EQ(emu::block_room(p), 100u);

  const std::string out = dir_.file("out.txt");
  emu::set_heap_limit(1000);
  screen(19);
  EXPECT_EXIT(with_stdout_to(out,
                             [] {
                               // 64300 is a full-screen picture, 300 + 320 * 200. It fits in 16
                               // bits, so it reaches the heap limit uncut. Should valloc return,
                               // code 98 makes the test fail.
                               valloc(64300);
                               std::_Exit(98);
                             }),
              ::testing::ExitedWithCode(3), "");
  const std::vector<uint8_t> text = read_file(out);
  EXPECT_EQ(std::string(text.begin(), text.end()), "Not enough main memory! ( at least 575k )\n");
}

TEST_F(Video, IniSetsModeRowsPaletteAndFont) {
  std::vector<uint8_t> p = palette_bytes();
  write_file("pal", p);
  std::vector<uint8_t> font(300 + 96 * 128, 0);
  // Width and height are stored high byte first, so sizes below 256 need only the second byte of
  // each pair.
  font[1] = 96, font[3] = 128;
  font[300 + 5] = 42;
  write_file("NEWFONTS", font);
  // The fixture has already filled the row table. It is zeroed so that the check below depends on
  // ini.
  for (auto& r : ymode) r = 0;
  ini();
  EXPECT_EQ(emu::video_mode(), 0x13);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(ymode[y], y * 320);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(emu::block_room(pal), 768u);
  EXPECT_EQ(std::vector<uint8_t>(pal, pal + 768), p);
  EXPECT_EQ(dac_entry(1)[0], p[0]);
  EXPECT_EQ(dac_entry(0)[2], p[767]);
  ASSERT_NE(new_words, nullptr);
  // The block is larger than the file written above, which has 300 + 96 * 128 = 12,588 bytes.
  // Loading a file shorter than its buffer is allowed.
  EXPECT_EQ(emu::block_room(new_words), 14124u);
  EXPECT_EQ(pic_width(new_words), 96);
  EXPECT_EQ(pic_height(new_words), 128);
  EXPECT_EQ(new_words[305], 42);
}

TEST_F(Video, IniWithoutTheFontPrintsItsNameAndGoesOnWithAnEmptySheet) {
  // The palette has to exist, since loadpal ends the process without it. A missing font is only
  // reported.
  write_file("pal", palette_bytes());
  ::testing::internal::CaptureStdout();
  ini();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "newfonts");
  // The refused load leaves a width of 0 in the header, so no glyph cell lies inside the sheet and
  // wordfm draws nothing.
  EXPECT_EQ(pic_width(new_words), 0);
  uint8_t* back = make_pic(20, 10, 0);
  wordfm(0, 0, 0, "abc", back);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(back[300 + i], 0);
}

}  // namespace
