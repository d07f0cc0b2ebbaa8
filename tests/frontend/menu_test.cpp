// The main menu's idle timeout at its boundary: more than 200 ticks since the
// reference end the menu before the frame is drawn; exactly 200 do not.

#include "frontend_fixture.h"

namespace {

uint8_t* screen_picture(uint8_t fill) {
  auto* p = static_cast<uint8_t*>(emu::farmalloc(64300));
  p[0] = 320 >> 8;
  p[1] = 320 & 0xFF;
  p[3] = 200;
  std::memset(p + 300, fill, 64000);
  return p;
}

class MenuTimeoutTest : public StartTest {
 protected:
  void SetUp() override {
    StartTest::SetUp();
    virscn = screen_picture(0);
    backgrd = screen_picture(0);
    picture = screen_picture(0);
    cword = screen_picture(9);  // every piece of the sheet in colour 9
    ffprog::Picture(320, 200).save(file("MAIN.GRH"));
  }

  // Starts the menu with the reference `ticks_ago` ticks before its first
  // clock reading (taken at the start of a tick, so that both readings fall
  // in the same tick).
  void run_menu(int32_t ticks_ago) {
    const int32_t t0 = emu::clock();
    while (emu::clock() == t0) {
    }
    dcb = emu::clock() - ticks_ago;
    MainMenu();
  }

  static bool screen_blank() {
    for (int i = 0; i < 64000; ++i)
      if (emu::vga_memory[i] != 0) return false;
    return true;
  }
};

TEST_F(MenuTimeoutTest, MoreThan200TicksEndTheMenuBeforeItsFirstFrame) {
  run_menu(201);
  EXPECT_EQ(choi, 4);
  EXPECT_EQ(dcn - dcb, 201);
  EXPECT_TRUE(screen_blank());  // nothing of the menu was shown
}

TEST_F(MenuTimeoutTest, Exactly200TicksDoNotEndIt) {
  run_menu(200);
  EXPECT_EQ(choi, 4);
  EXPECT_FALSE(screen_blank());  // one frame was shown
  EXPECT_GT(dcn - dcb, 200);
  EXPECT_LE(dcn - dcb, 203);  // in the next frame, 2 ticks on
  EXPECT_EQ(QUIT, 0);
  EXPECT_EQ(lev, 5);
}

}  // namespace
