// The emulated PC's core: DAC ports, set-mode, heap, files, rand, the clock
// and the way input reaches vector 9.
#include "machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture_pack.h"
#include "png.h"

namespace {

// Runs each test in its own temporary directory with the emulator reset before and after, since
// the emulated PC's state is reached through free functions and would otherwise carry over from
// test to test. Relative file names in the tests therefore resolve inside dir_.
class Machine : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::reset_for_tests();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  // Goes back to the old directory first, so the process no longer stands in dir_ when that member
  // is destroyed.
  void TearDown() override {
    std::filesystem::current_path(old_);
    emu::reset_for_tests();
  }
  ffprog::TempDir dir_;
  std::filesystem::path old_;
};

TEST_F(Machine, DacWritesAutoIncrementAndWrapFrom255To0) {
  emu::outp(0x3C8, 1);
  // i % 61 stays at 60 or below, so the 6-bit limit alters none of these values. Bytes 765 to 767
  // land in entry 0 as 33, 34 and 35.
  for (int i = 0; i < 768; ++i) emu::outp(0x3C9, static_cast<uint8_t>(i % 61));
  // 768 bytes from entry 1: entries 1..255, then entry 0 last.
  EXPECT_EQ(emu::dac()[3], 0);
  EXPECT_EQ(emu::dac()[4], 1);
  EXPECT_EQ(emu::dac()[0], 765 % 61);
  EXPECT_EQ(emu::dac()[2], 767 % 61);
  // Components keep 6 bits, as the DAC does.
  emu::outp(0x3C8, 7);
  emu::outp(0x3C9, 0xFF);
  EXPECT_EQ(emu::dac()[21], 63);
  // Reading back through 3C7h/3C9h follows the same auto-increment.
  emu::outp(0x3C7, 255);
  // These three reads use up entry 255; the fourth must come from entry 0.
  for (int i = 0; i < 3; ++i) emu::inp(0x3C9);
  EXPECT_EQ(emu::inp(0x3C9), emu::dac()[0]);
}

TEST_F(Machine, SetMode13hClearsScreenMemoryAndText3KeepsIt) {
  emu::vga_memory[100] = 7;
  emu::bios_set_mode(0x13);
  EXPECT_EQ(emu::vga_memory[100], 0);
  EXPECT_EQ(emu::video_mode(), 0x13);
  emu::vga_memory[100] = 9;
  emu::bios_set_mode(3);
  EXPECT_EQ(emu::video_mode(), 3);
  EXPECT_EQ(emu::vga_memory[100], 9);
}

TEST_F(Machine, RandIsTheClassicDosGenerator) {
  emu::srand(1);
  const int expected[] = {346, 130, 10982, 1090, 11656};
  for (int v : expected) EXPECT_EQ(emu::rand(), v);
  // The state wraps mod 2^32: from the largest seed, the products overflow.
  emu::srand(0xFFFFFFFFu);
  for (int v : {32421, 561, 22046}) EXPECT_EQ(emu::rand(), v);
}

TEST_F(Machine, HeapZeroesBlocksRecordsSizesAndHonoursItsLimit) {
  emu::set_heap_limit(1000);
  auto* a = static_cast<uint8_t*>(emu::farmalloc(600));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[599], 0);
  EXPECT_EQ(emu::block_room(a), 600u);
  EXPECT_EQ(emu::block_room(a + 100), 500u);
  // 600 + 401 would pass the limit of 1000, while 600 + 400 meets it exactly. The refused request
  // must not count, or the next one would fail too.
  EXPECT_EQ(emu::farmalloc(401), nullptr);
  EXPECT_NE(emu::farmalloc(400), nullptr);
  emu::farfree(a);
  EXPECT_EQ(emu::heap_in_use(), 400u);
  // An address outside the heap and screen memory has no room.
  int local = 0;
  EXPECT_EQ(emu::block_room(&local), 0u);
  EXPECT_EQ(emu::block_room(emu::vga_memory), 65536u);
}

TEST_F(Machine, DataFilesOpenWhateverTheirLetterCase) {
  std::ofstream("SUPERA.GRH") << "x";
  std::ofstream("mode.grh") << "y";
  // The name asked for differs in case from the one on disk, so an exact match alone would not
  // find it on a case-sensitive file system.
  std::FILE* f = emu::dos_fopen("SUPERa.GRH", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
  f = emu::dos_fopen("MODE.GRH", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(emu::dos_fopen("missing.grh", "rb"), nullptr);
  // Files written keep the spelling they are given.
  f = emu::dos_fopen("Contest.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists("Contest.dat"));
}

TEST_F(Machine, DataFilesAreReadFromTheDataDirectoryAndResultsWrittenHere) {
  std::filesystem::create_directory("pack");
  std::ofstream("pack/PAL") << "p";
  std::ofstream("pal") << "here";  // not the data directory's: never read
  emu::set_data_dir("pack");
  std::FILE* f = emu::dos_fopen("pal", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'p');
  std::fclose(f);
  // The result carries the spelling found on disk, not the one asked for.
  EXPECT_EQ(emu::dos_find("pack", "pal"), "pack/PAL");
  EXPECT_EQ(emu::dos_find("", "PAL"), "pal");
  EXPECT_EQ(emu::dos_find("pack", "none"), "");
  f = emu::dos_fopen("Contest.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists("Contest.dat"));
  EXPECT_FALSE(std::filesystem::exists("pack/Contest.dat"));
}

TEST_F(Machine, VirtualClockAdvancesAFixedFractionPerRead) {
  // A read returns the tick as it stood before that read was counted, so tick 1 first shows on
  // read kVirtualReadsPerTick + 1.
  for (int i = 0; i < emu::kVirtualReadsPerTick; ++i) EXPECT_EQ(emu::clock(), 0);
  EXPECT_EQ(emu::clock(), 1);
}

// Global because setvect is given a plain function, which cannot capture; tests clear it before
// installing the handler.
std::vector<uint8_t> seen;
void logging_isr() {
  seen.push_back(emu::inp(0x60));
  // Signals end of interrupt to the interrupt controller; on a PC, further keyboard interrupts
  // wait for it.
  emu::outp(0x20, 0x20);
}

TEST_F(Machine, ScheduledBytesReachVector9AtTheFirstReadOfTheirTick) {
  seen.clear();
  emu::setvect(9, logging_isr);
  emu::schedule_key_byte(2, 0x1F);
  emu::schedule_key_byte(2, 0x9F);
  emu::schedule_key_byte(3, 0x01);
  while (emu::clock() < 2) EXPECT_TRUE(seen.empty());
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x1F, 0x9F}));
  // The body is empty because reading the clock is what advances time and delivers the due bytes.
  while (emu::clock() < 3) {
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(emu::input_exhausted());
}

TEST_F(Machine, ThePauseForAKeyTakesItFromTheRightPlace) {
  // System handler: the key goes through the BIOS buffer.
  emu::schedule_key_byte(1, 0x1E);
  EXPECT_EQ(emu::getch(), 0x1E);
  // Script ran out: no waiting.
  EXPECT_EQ(emu::getch(), 0);

  // Own handler installed: the press is taken straight from the keyboard,
  // the handler sees only the break codes around it.
  seen.clear();
  emu::setvect(9, logging_isr);
  emu::schedule_key_byte(5, 0x9E);
  emu::schedule_key_byte(6, 0x30);
  emu::schedule_key_byte(7, 0xB0);
  // The break code 9E at tick 5 goes to the handler and does not end the wait; the press 30 at
  // tick 6 does. B0, due at tick 7, has not been delivered yet.
  EXPECT_EQ(emu::getch(), 0x30);
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x9E}));
}

TEST_F(Machine, StateFileHoldsScreenDacAndModeWrittenInOnePiece) {
  emu::bios_set_mode(0x13);
  emu::vga_memory[0] = 4;
  emu::vga_memory[63999] = 5;
  emu::outp(0x3C8, 255);
  emu::outp(0x3C9, 10);
  ASSERT_TRUE(emu::write_state_file("s.vga"));
  std::ifstream in("s.vga", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // 64000 pixels, 768 DAC bytes and one mode byte, in that order.
  ASSERT_EQ(bytes.size(), 64769u);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[63999], 5);
  EXPECT_EQ(bytes[64000 + 765], 10);
  EXPECT_EQ(bytes[64768], 0x13);
  EXPECT_FALSE(emu::write_state_file("no/such/dir/s.vga"));
  // Only s.vga may remain: neither write leaves a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(Machine, ScreenPngIsTheDisplayWithTheDacAsPalette) {
  emu::bios_set_mode(0x13);
  for (int i = 0; i < emu::kScreenBytes; ++i) emu::vga_memory[i] = static_cast<uint8_t>(i % 251);
  emu::outp(0x3C8, 250);
  for (uint8_t v : {63, 32, 1, 0, 10, 20}) emu::outp(0x3C9, v);  // entries 250 and 251
  const std::string file = "screen.png";
  ASSERT_TRUE(emu::write_screen_png(file));
  common::IndexedImage image;
  std::string error;
  ASSERT_TRUE(common::png_read_indexed(file, image, error)) << error;
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(0, std::memcmp(image.pixels.data(), emu::vga_memory, emu::kScreenBytes));
  ASSERT_EQ(image.palette.size(), 768u);
  // Six bits are widened to the full eight-bit range: 63 gives 255 and 32 gives 130, where a plain
  // shift by two would give 252 and 128.
  const uint8_t want[] = {255, 130, 4, 0, 40, 81};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.palette[750 + i], want[i]) << i;
}

}  // namespace
