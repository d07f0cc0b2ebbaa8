// The main menu through the real program: its frames, the level toggle, the
// idle timeout into the demo, and the quit hand-off.

#include <signal.h>

#include "program_fixture.h"

namespace {

constexpr int kDim = 47;

struct MenuFrame {
  const char* snap;
  int selected;  // 1 start, 2 level, 3 quit
  int level;     // label shown: 5 or 0
};

// What a menu frame shows: the selected item in its own colours, the others
// raised by 47, the level label of the current level.
void expect_menu(const std::vector<uint8_t>& shot, int selected, int level) {
  const int level_colour = level == 0 ? fx::kLevel0 : fx::kLevel5;
  EXPECT_TRUE(filled(shot, 128, 112, 64, 14, fx::kStart + (selected == 1 ? 0 : kDim)));
  EXPECT_TRUE(filled(shot, 116, 133, 88, 14, level_colour + (selected == 2 ? 0 : kDim)));
  EXPECT_TRUE(filled(shot, 128, 154, 64, 14, fx::kQuit + (selected == 3 ? 0 : kDim)));
  // The title over the tiled background.
  EXPECT_TRUE(filled(shot, 60, 20, 200, 40, fx::kTitle));
  const ffprog::State s{shot};
  EXPECT_EQ(s.pixel(0, 0), fx::kTileCorner);
  EXPECT_EQ(s.pixel(240, 150), fx::kTileCorner);
  EXPECT_EQ(s.pixel(1, 0), fx::kTile);
  EXPECT_EQ(s.pixel(319, 199), fx::kTile);
}

TEST(MainMenu, EveryItemHighlightedAndBothLevelLabels) {
  ffprog::Program prog;
  auto snap = [&](int tick, const char* name) { return std::to_string(tick) + " snap " + name + "\n"; };
  const std::string script = snap(4, "a") +                  // start, level 5
                             "10 x\n" + snap(16, "b") +      // level
                             "20 s\n" + snap(26, "c") +      // level toggled to 0
                             "30 x\n" + snap(36, "d") +      // quit
                             "40 x\n" + snap(46, "e") +      // down from quit: start
                             "50 w\n" + snap(56, "f") +      // up from start: quit
                             "60 up\n" + snap(66, "g") +     // grey up acts as keypad 8, player 3's up
                             "70 enter\n" + snap(76, "h") +  // Enter toggles like an action key
                             "80 i\n" + snap(86, "i");       // player 2's up: start
  const ffprog::RunResult r = prog.run(run_options(shared_pack(), 3, script));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const MenuFrame frames[] = {{"a", 1, 5}, {"b", 2, 5}, {"c", 2, 0}, {"d", 3, 0}, {"e", 1, 0},
                              {"f", 3, 0}, {"g", 2, 0}, {"h", 2, 5}, {"i", 1, 5}};
  for (const MenuFrame& f : frames) {
    SCOPED_TRACE(f.snap);
    expect_menu(prog.snapshot(f.snap), f.selected, f.level);
  }
  // Left alone afterwards, the menu ends in the demo, which sets level 0.
  const ffprog::Record rec = ffprog::decode_record(r.state);
  EXPECT_EQ(rec.choi, 4);
  EXPECT_EQ(rec.lev, 0);
}

// The versus screen is up: its title and frame box are drawn.
bool shows_versus(const std::vector<uint8_t>& shot) {
  const ffprog::State s{shot};
  return s.count(fx::kSingleTitle) == 64 * 14 || s.count(fx::kGroupTitle) == 64 * 14;
}

TEST(MainMenu, IdleTimeoutStartsTheDemoAfter200Ticks) {
  ffprog::Program prog;
  const std::string script = "196 snap before\n212 snap after\n";
  const ffprog::RunResult r = prog.run(run_options(shared_pack(), 11, script));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  expect_menu(prog.snapshot("before"), 1, 5);
  EXPECT_TRUE(shows_versus(prog.snapshot("after")));
  EXPECT_EQ(ffprog::decode_record(r.state).choi, 4);
}

TEST(MainMenu, AKeyHoldsOffTheTimeoutButShiftDoesNot) {
  struct Case {
    const char* key;
    bool holds_off;
  };
  for (const Case c : {Case{"a", true}, Case{"tab", true}, Case{"lshift", false}, Case{"f8", false}}) {
    SCOPED_TRACE(c.key);
    ffprog::Program prog;
    // A key at tick 100 moves the reference: no timeout before tick 300.
    const std::string script = "100 " + std::string(c.key) + "\n212 snap early\n290 snap late\n312 snap later\n";
    const ffprog::RunResult r = prog.run(run_options(shared_pack(), 5, script));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    if (c.holds_off) {
      expect_menu(prog.snapshot("early"), 1, 5);
      expect_menu(prog.snapshot("late"), 1, 5);
      EXPECT_TRUE(shows_versus(prog.snapshot("later")));
    } else {
      EXPECT_TRUE(shows_versus(prog.snapshot("early")));
    }
    EXPECT_EQ(ffprog::decode_record(r.state).choi, 4);
  }
}

// The quit hand-off leaves the last menu frame with the quit mark, the
// caption block and a black palette but for entry 255.
void expect_quit_hand_off(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  const ffprog::State b{before}, a{after};
  ASSERT_TRUE(b.valid());
  ASSERT_TRUE(a.valid());
  EXPECT_EQ(a.mode(), 0x13);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      int expected = b.pixel(x, y);
      if (x == 1 && y == 7) expected = 1;
      if (x >= 120 && x < 200 && y >= 93 && y < 107 && fx::hand_off_pixel(x - 120, y - 93)) expected = 255;
      ASSERT_EQ(a.pixel(x, y), expected) << "pixel " << x << ", " << y;
    }
  for (int e = 0; e < 255; ++e) ASSERT_EQ(a.dac(e), (std::array<uint8_t, 3>{0, 0, 0})) << "entry " << e;
  EXPECT_EQ(a.dac(255), fx::loaded_colour(255));
}

TEST(MainMenu, QuitHandsOffTheQuitMark) {
  ffprog::TempDir pack;
  ffprog::write_fixture_pack(pack.path());
  ffprog::Program prog;
  const std::string script = "10 x\n16 kp2\n24 snap menu\n30 kp5\n";
  const ffprog::RunResult r = prog.run(run_options(pack.path(), 2, script));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const auto menu = prog.snapshot("menu");
  expect_menu(menu, 3, 5);
  expect_quit_hand_off(menu, r.state);
  EXPECT_FALSE(ffprog::file_exists(prog.path("Contest.dat")));
}

TEST(MainMenu, TerminationSignalEndsTheRunAsQuitDoes) {
  // The real clock keeps the menu up for 11 seconds; the signal comes first.
  for (int sig : ffprog::quit_signals({SIGTERM, SIGINT})) {
    SCOPED_TRACE(sig);
    ffprog::Program prog;
    ffprog::RunOptions opt = run_options(shared_pack(), 2);
    opt.virtual_clock = false;
    opt.extra = {"--clock", "real"};
    opt.signal = sig;
    opt.signal_after_ms = ffprog::after_start_ms(400);
    const ffprog::RunResult r = prog.run(opt);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_LT(r.wall_ms, 5000);
    const ffprog::State s{r.state};
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.pixel(1, 7), 1);
    EXPECT_EQ(s.dac(200), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(s.dac(255), fx::loaded_colour(255));
    // Still the menu under the mark.
    EXPECT_TRUE(filled(r.state, 128, 112, 64, 14, fx::kStart));
  }
}

}  // namespace
