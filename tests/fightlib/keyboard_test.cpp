// The keyboard handler on vector 9: translation, queue, held keys, repeats,
// the E0 prefix, the acknowledge, and Ctrl + Alt + keypad Del.
#include "lib_fixture.h"

namespace {

class Keyboard : public LibTest {
 protected:
  void SetUp() override {
    LibTest::SetUp();
    Install_Keyboard();
  }
  static void tap(uint8_t make) {
    emu::keyboard_byte(make);
    emu::keyboard_byte(static_cast<uint8_t>(make | 0x80));
  }
};

// Runs of consecutive make codes and the characters they give.
struct CodeRun {
  uint8_t first;
  std::vector<uint8_t> chars;
};

TEST_F(Keyboard, TranslatesEveryMakeCode) {
  const CodeRun runs[] = {
      {0x01, {27}},
      {0x02, {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '='}},
      {0x0E, {8, 9}},
      {0x10, {'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']'}},
      {0x1C, {13, 0}},
      {0x1E, {'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`'}},
      {0x2A, {0, '|'}},
      {0x2C, {'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/'}},
      {0x36, {0, 0, 0, ' '}},
      {0x3A, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0x47, {'7', '8', '9', '-', '4', '5', '6', '+', '1', '2', '3', '0', '.'}},
  };
  int covered = 0;
  for (const CodeRun& run : runs) {
    for (size_t i = 0; i < run.chars.size(); ++i) {
      const auto code = static_cast<uint8_t>(run.first + i);
      tap(code);
      ASSERT_EQ(ikp, 1) << "code " << int{code};
      EXPECT_EQ(kbschit(), run.chars[i]) << "code " << int{code};
      EXPECT_EQ(ikp, 0);
      ++covered;
    }
  }
  EXPECT_EQ(covered, 83);  // 01h..53h
  EXPECT_EQ(schit[0], 0);
}

TEST_F(Keyboard, QueueTakesOldestFirstAndEmptyGivesZero) {
  EXPECT_EQ(kbschit(), 0);
  EXPECT_EQ(ikp, 0);
  tap(0x10);  // Q
  tap(0x1C);  // Enter
  tap(0x2A);  // left Shift: queued, no character
  tap(0x1E);
  EXPECT_EQ(ikp, 4);
  EXPECT_EQ(kbschit(), 113);
  EXPECT_EQ(kbschit(), 13);
  EXPECT_EQ(kbschit(), 0);
  EXPECT_EQ(ikp, 1);
  EXPECT_EQ(kbschit(), 'a');
  EXPECT_EQ(kbschit(), 0);
  EXPECT_EQ(ikp, 0);
}

TEST_F(Keyboard, ThirtyPressesQueue29AndHoldAll30) {
  std::vector<uint8_t> codes;
  for (uint8_t c = 0x10; codes.size() < 30; ++c) codes.push_back(c);  // 10h..2Dh
  for (uint8_t c : codes) emu::keyboard_byte(c);
  EXPECT_EQ(ikp, 29);
  for (int i = 0; i < 29; ++i) EXPECT_EQ(inkey[i + 1], codes[i]);
  for (uint8_t c : codes) EXPECT_EQ(key_pressed[c], 1) << int{c};
  for (int i = 0; i < 29; ++i) ASSERT_EQ(kbschit(), schit[codes[i]]);
  EXPECT_EQ(kbschit(), 0);        // the 30th was dropped
  emu::keyboard_byte(codes[29]);  // still held: a repeat, not a press
  EXPECT_EQ(ikp, 0);
}

TEST_F(Keyboard, HeldKeyRepeatsAreQueuedOnce) {
  for (int i = 0; i < 5; ++i) emu::keyboard_byte(0x1F);  // S held, repeating
  EXPECT_EQ(ikp, 1);
  EXPECT_EQ(key_pressed[0x1F], 1);
  emu::keyboard_byte(0x9F);
  EXPECT_EQ(key_pressed[0x1F], 0);
  emu::keyboard_byte(0x1F);
  EXPECT_EQ(ikp, 2);
  EXPECT_EQ(kbschit(), 's');
  EXPECT_EQ(kbschit(), 's');
  emu::keyboard_byte(0xC2);  // release of a key never seen: just 0
  EXPECT_EQ(key_pressed[0x42], 0);
}

TEST_F(Keyboard, ExtendedPrefixIsIgnoredSoGreyKeysActAsKeypad) {
  const uint8_t grey[][2] = {{0x48, '8'}, {0x4B, '4'}, {0x4D, '6'}, {0x50, '2'}};
  for (const auto& g : grey) {
    emu::keyboard_byte(0xE0);
    emu::keyboard_byte(g[0]);
    EXPECT_EQ(key_pressed[g[0]], 1);
    emu::keyboard_byte(0xE0);
    emu::keyboard_byte(static_cast<uint8_t>(g[0] | 0x80));
    EXPECT_EQ(key_pressed[g[0]], 0);
    EXPECT_EQ(kbschit(), g[1]);
  }
  // Bytes outside the make and break ranges change nothing.
  for (const uint8_t b : {0x00, 0x54, 0x7F, 0x80, 0xD4, 0xE0, 0xFA, 0xFF}) emu::keyboard_byte(b);
  EXPECT_EQ(ikp, 0);
  for (int i = 0; i < 84; ++i) EXPECT_EQ(key_pressed[i], 0) << i;
}

TEST_F(Keyboard, EveryByteIsAcknowledgedAndEndsTheInterrupt) {
  emu::outp(0x61, 0x41);
  const int eoi = emu::eoi_count();
  for (const uint8_t b : {0x1E, 0xE0, 0x9E, 0xFF}) {
    emu::keyboard_byte(b);
    EXPECT_EQ(raw_key, b);
    EXPECT_EQ(emu::inp(0x61), (0x41 | 0x82) & 0x7F);  // strobe up, then down
  }
  EXPECT_EQ(emu::eoi_count(), eoi + 4);
}

TEST_F(Keyboard, CtrlAltKeypadDelRemovesTheHandlerWithinTheSameByte) {
  ASSERT_EQ(emu::getvect(9), New_Key_Int);
  ASSERT_EQ(Old_Key_Isr, emu::bios_keyboard_isr);
  emu::keyboard_byte(0x1D);
  emu::keyboard_byte(0x38);
  EXPECT_EQ(emu::getvect(9), New_Key_Int);
  emu::keyboard_byte(0xE0);  // grey Del counts as keypad Del
  emu::keyboard_byte(0x53);
  EXPECT_EQ(emu::getvect(9), emu::bios_keyboard_isr);
  // From now on the system's handler gets the bytes: the tables stay frozen.
  const uint8_t queued = ikp;
  emu::keyboard_byte(0x9D);
  emu::keyboard_byte(0x10);
  EXPECT_EQ(key_pressed[0x1D], 1);
  EXPECT_EQ(key_pressed[0x10], 0);
  EXPECT_EQ(ikp, queued);
  EXPECT_EQ(emu::getch(), 0x10);  // the console input has the key
  Delete_Keyboard();              // harmless afterwards
  EXPECT_EQ(emu::getvect(9), emu::bios_keyboard_isr);
}

TEST_F(Keyboard, InstallClearsTablesKeepsTheQueueCountAndTheFirstVector) {
  tap(0x10);
  emu::keyboard_byte(0x11);
  Install_Keyboard();  // a second time: still restores the system's handler
  EXPECT_EQ(key_pressed[0x11], 0);
  EXPECT_EQ(inkey[1], 0);
  EXPECT_EQ(ikp, 2);
  EXPECT_EQ(Old_Key_Isr, emu::bios_keyboard_isr);
  Delete_Keyboard();
  EXPECT_EQ(emu::getvect(9), emu::bios_keyboard_isr);
}

}  // namespace
