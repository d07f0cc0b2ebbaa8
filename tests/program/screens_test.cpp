// The mode selection, character selection and contest screens, driven
// through the real program by input scripts. Each run is checked by the
// record it hands off (and "Contest.dat"), worked out from the rules, and
// where it matters by snapshots of what the screen showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "cells.h"
#include "model.h"
#include "program.h"
#include "script_writer.h"

namespace screens {
namespace {

namespace fs = std::filesystem;
namespace fx = ffprog::fixture;
using ffprog::kStateBytes;
using model::Choices;

struct Played {
  ffprog::RunResult r;
  int exit_code = -1;
  const std::vector<uint8_t>& state() const { return r.state; }
  std::string contest;  // "Contest.dat" as the run left it
  bool contest_written = false;
};

uint8_t pixel(const std::vector<uint8_t>& state, int x, int y) {
  return state.at(static_cast<size_t>(y) * 320 + static_cast<size_t>(x));
}

// The fixture pack with every file name in capitals, as copied from a DOS disk.
void upper_case_names(const std::string& dir) {
  for (const auto& e : std::vector<fs::directory_entry>(fs::directory_iterator(dir), {})) {
    std::string name = e.path().filename().string();
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    fs::rename(e.path(), e.path().parent_path() / name);
  }
}

// The scripts' key names of the three players (up, left, right, down,
// action): w a d x s; i j l comma k; kp8 kp4 kp6 kp2 kp5.

class Screens : public ::testing::Test {
 protected:
  void SetUp() override { ffprog::write_fixture_pack(data()); }

  const std::string& data() const { return data_.path(); }
  std::string file(const std::string& name) const { return prog_.path(name); }

  Played run(const std::string& script, uint32_t seed, const std::vector<std::string>& extra = {},
             const std::string& data_dir = "") const {
    const std::string contest = prog_.path("Contest.dat");
    std::remove(contest.c_str());
    ffprog::RunOptions opt;
    opt.data_dir = data_dir.empty() ? data() : data_dir;
    opt.script = script;
    opt.seed = seed;
    opt.max_ticks = 20000;  // a run that hangs ends with exit code 6
    opt.extra = extra;
    Played run;
    run.r = prog_.run(opt);
    run.exit_code = run.r.exit_code;
    run.contest_written = ffprog::file_exists(contest);
    run.contest = ffprog::read_text(contest);
    return run;
  }
  Played run(const Script& s, uint32_t seed, const std::vector<std::string>& extra = {}) const {
    return run(s.text(), seed, extra);
  }

  // The versus screen waits for a key once its frames have passed.
  static void end_versus(Script& s) { s.wait(60).keys("enter enter enter"); }

  ffprog::TempDir data_;
  ffprog::Program prog_;
};

// Compares the record of a run with the one the rules give.
void expect_record(const Played& run, const Choices& c, uint32_t seed) {
  const ffprog::RunResult& r = run.r;
  ASSERT_EQ(r.exit_code, c.pmode == 3 ? 2 : 0) << r.err;
  ASSERT_EQ(r.state.size(), static_cast<size_t>(kStateBytes)) << r.err;
  EXPECT_EQ(r.out, "") << "the run printed (a picture it could not load?)";
  const model::Outcome o = model::play(c, seed);
  std::vector<bool> written(8 * 320, false);
  for (const model::Pixel& p : model::record(c, o)) {
    EXPECT_EQ(pixel(r.state, p.x, p.y), p.value) << "record pixel (" << p.x << ", " << p.y << ")";
    written[static_cast<size_t>(p.y * 320 + p.x)] = true;
  }
  // After the versus screen the rest of rows 0..7 is cleared.
  if (c.pmode != 3) {
    for (int i = 0; i < 8 * 320; ++i) {
      if (!written[static_cast<size_t>(i)]) {
        EXPECT_EQ(r.state[static_cast<size_t>(i)], 0) << "pixel " << i;
      }
    }
  }
  // Palette 0..254 black, 255 as loaded.
  const ffprog::State st{r.state};
  for (int e = 0; e < 255; ++e) EXPECT_EQ(st.dac(e), (std::array<uint8_t, 3>{0, 0, 0})) << "DAC entry " << e;
  EXPECT_EQ(st.dac(255), fx::loaded_colour(255));
  if (c.pmode == 3) {
    EXPECT_TRUE(run.contest_written);
    EXPECT_EQ(run.contest, o.contest_dat);
  } else {
    EXPECT_FALSE(run.contest_written);
  }
}

std::vector<uint8_t> snapshot(const std::string& f) {
  std::vector<uint8_t> s = ffprog::read_bytes(f);
  EXPECT_EQ(s.size(), static_cast<size_t>(kStateBytes)) << f << " missing";
  if (s.size() != static_cast<size_t>(kStateBytes)) s.assign(kStateBytes, 0);
  return s;
}

// ---- Mode selection ------------------------------------------------------------

// The mode screen as the rules draw it for the cursor position given:
// the active area's current cell highlighted (34 -> 31), the two other areas
// dimmed (labels 98 -> 118, cells 34 -> 35, text 15 -> 13). Pixels of the
// fixture's mode.grh: labels at x 36..103, a text pixel or bar in each cell.
void expect_mode_screen(const std::vector<uint8_t>& snap, const Choices& c) {
  const bool count_on = c.pmode == 1, layout_on = c.pmode == 2, contest_on = c.pmode == 3;
  EXPECT_EQ(pixel(snap, 50, 50), count_on ? 98 : 118);
  EXPECT_EQ(pixel(snap, 50, 100), layout_on ? 98 : 118);
  EXPECT_EQ(pixel(snap, 50, 178), contest_on ? 98 : 118);
  for (int n = 2; n <= 8; ++n) {
    const int want = !count_on ? 35 : (n == c.pno ? 31 : 34);
    EXPECT_EQ(pixel(snap, 68 + 24 * n, 56), want) << "count cell " << n;
    EXPECT_EQ(pixel(snap, 73 + 24 * n, 60), count_on ? 15 : 13) << "count text " << n;
  }
  for (int g = 1; g <= 5; ++g) {
    const int want = !layout_on ? 35 : (g == c.pgm ? 31 : 34);
    EXPECT_EQ(pixel(snap, 220, 57 + 18 * g), want) << "layout row " << g;
    EXPECT_EQ(pixel(snap, 160, 62 + 18 * g), layout_on ? 15 : 13) << "layout text " << g;
  }
  for (int v = 1; v <= 2; ++v) {
    const int want = !contest_on ? 35 : (v == c.pcm ? 31 : 34);
    EXPECT_EQ(pixel(snap, 30 + 90 * v, 170), want) << "contest cell " << v;
    EXPECT_EQ(pixel(snap, 45 + 90 * v, 176), contest_on ? 15 : 13) << "contest text " << v;
  }
}

// The same screen whole: the fixture's mode.grh over the tiled background,
// the two inactive areas dimmed (columns 36..103 98 -> 118, 105..280
// 34 -> 35, 36..280 15 -> 13) and the active value's cell 34 -> 31.
void expect_whole_mode_screen(const std::vector<uint8_t>& snap, const Choices& c) {
  std::vector<uint8_t> s(64000);
  auto at = [&](int x, int y) -> uint8_t& { return s[static_cast<size_t>(y * 320 + x)]; };
  auto fill = [&](int x0, int y0, int w, int h, int colour) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) at(x, y) = static_cast<uint8_t>(colour);
  };
  auto recolour = [&](int x0, int y0, int x1, int y1, int oc, int nc) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (at(x, y) == oc) at(x, y) = static_cast<uint8_t>(nc);
  };
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) at(x, y) = x % 80 == 0 && y % 50 == 0 ? fx::kTileCorner : fx::kTile;
  fill(36, 40, 68, 20, 98);
  fill(36, 80, 68, 70, 98);
  fill(36, 170, 68, 15, 98);
  for (int n = 2; n <= 8; ++n) {
    fill(66 + 24 * n, 54, 15, 13, 34);
    at(73 + 24 * n, 60) = 15;
  }
  for (int g = 1; g <= 5; ++g) {
    fill(128, 55 + 18 * g, 130, 18, 34);
    fill(150, 60 + 18 * g, 40, 5, 15);
  }
  for (int v = 1; v <= 2; ++v) {
    fill(24 + 90 * v, 168, 67, 18, 34);
    fill(40 + 90 * v, 174, 20, 5, 15);
  }
  const int areas[3][2] = {{36, 67}, {69, 164}, {166, 188}};
  for (int a = 0; a < 3; ++a) {
    if (a + 1 == c.pmode) continue;
    recolour(36, areas[a][0], 103, areas[a][1], 98, 118);
    recolour(105, areas[a][0], 280, areas[a][1], 34, 35);
    recolour(36, areas[a][0], 280, areas[a][1], 15, 13);
  }
  if (c.pmode == 1) recolour(66 + 24 * c.pno, 54, 80 + 24 * c.pno, 66, 34, 31);
  if (c.pmode == 2) recolour(128, 55 + 18 * c.pgm, 257, 72 + 18 * c.pgm, 34, 31);
  if (c.pmode == 3) recolour(24 + 90 * c.pcm, 168, 90 + 90 * c.pcm, 185, 34, 31);
  for (int i = 0; i < 64000; ++i)
    ASSERT_EQ(snap[static_cast<size_t>(i)], s[static_cast<size_t>(i)])
        << "pixel (" << i % 320 << ", " << i / 320 << ")";
}

Choices mode(int pmode, int pno, int pgm, int pgn, int pcm) {
  Choices c;
  c.pmode = pmode;
  c.pno = pno;
  c.pgm = pgm;
  c.pgn = pgn;
  c.pcm = pcm;
  return c;
}

struct ModeCase {
  const char* keys;  // typed on the mode screen before the accept key
  const char* accept;
  Choices want;  // pmode, pno, pgm, pgn, pcm as the screen leaves them
};

TEST_F(Screens, ModeCursorRunsThroughSevenPositionsAndWraps) {
  const ModeCase cases[] = {
      {"", "enter", mode(1, 2, 1, 2, 1)},           // immediate accept
      {"d d d d d d", "s", mode(1, 8, 1, 2, 1)},    // 2 .. 8
      {"d d d d d d d", "k", mode(1, 2, 1, 2, 1)},  // right on 8 gives 2
      {"j", "kp5", mode(1, 8, 1, 2, 1)},            // left on 2 gives 8
      {"d x w", "enter", mode(1, 3, 0, 2, 1)},      // up from layout 1, pno kept
      {"x x x x", "s", mode(2, 2, 4, 3, 1)},        // layout 4: three groups
      {"x a d l", "s", mode(2, 2, 1, 2, 1)},        // left and right do nothing in the list
      {"w d w x", "s", mode(3, 2, 6, 5, 2)},        // down from layout 5, pcm kept
      {"w w", "enter", mode(2, 2, 5, 4, 1)},        // up from the contest row: layout 5
      {"kp8 kp2", "s", mode(1, 2, 1, 2, 1)},        // down from the contest row: count row
      {"x x x x x x x", "s", mode(1, 2, 6, 5, 1)},  // once round; pgn 5 left over
      {"i kp4 a l", "enter", mode(3, 2, 1, 2, 2)},  // the contest variant toggles
  };
  uint32_t seed = 100;
  for (const ModeCase& mc : cases) {
    SCOPED_TRACE(std::string("mode keys \"") + mc.keys + "\" then " + mc.accept);
    Script s;
    s.keys("s").keys(mc.keys).snap_next("mode.vga").keys(mc.accept);
    Choices c = mc.want;
    if (c.pmode == 1) {
      s.keys("s s");  // player 1 takes character 1
      c.player = {3, 0, 0};
      c.mans = {1, 0, 0};
      end_versus(s);
    } else if (c.pmode == 2) {
      s.keys("s s s");  // player 1 takes character 1 in group 1
      c.player = {3, 0, 0};
      c.mans = {1, 0, 0};
      end_versus(s);
    } else {
      s.keys("s s");  // one contestant takes character 1
      c.picks = {1};
    }
    ++seed;
    expect_record(run(s, seed), c, seed);
    expect_mode_screen(snapshot(file("mode.vga")), c);
    expect_whole_mode_screen(snapshot(file("mode.vga")), c);
  }
}

// ---- Single play ---------------------------------------------------------------

// The road of a typical run: start, four fighters, two players join, move
// past each other and confirm.
TEST_F(Screens, TypicalRoadSinglePlayOfFourFighters) {
  Script s;
  s.keys("s");                                    // main menu: start
  s.keys("d d").snap_next("mode.vga").keys("s");  // pno 2 -> 4
  s.keys("s k").snap_next("joined.vga");          // P1 on 1, P2 skips to 2
  s.keys("d j").snap_next("moved.vga");           // P1 skips 2 -> 3, P2 -> 1
  s.keys("s k").snap_next("done.vga");
  s.wait(21).snap("still.vga");  // 28 ticks after the last key
  end_versus(s);
  const uint32_t seed = 4711;
  const Played r = run(s, seed);

  Choices c = mode(1, 4, 1, 2, 1);
  c.player = {3, 3, 0};
  c.mans = {3, 1, 0};
  expect_record(r, c, seed);

  expect_mode_screen(snapshot(file("mode.vga")), c);

  // Joined: each column shows its character's panel and face; the third
  // player may still join, so its key panel stays.
  const auto joined = snapshot(file("joined.vga"));
  EXPECT_EQ(pixel(joined, 5, 190), fx::kSuperPanel + 1);
  EXPECT_EQ(pixel(joined, 75, 60), fx::kFace + 1);
  EXPECT_EQ(pixel(joined, 112, 190), fx::kSuperPanel + 2);
  EXPECT_EQ(pixel(joined, 182, 60), fx::kFace + 2);
  EXPECT_EQ(pixel(joined, 219, 190), fx::kKeyPanel + 3);
  // The heading at (128, 0) and the column captions at y 16.
  EXPECT_EQ(pixel(joined, 130, 5), fx::kHeading);
  EXPECT_EQ(pixel(joined, 30, 20), fx::kPlayerCaption + 0);
  EXPECT_EQ(pixel(joined, 240, 20), fx::kPlayerCaption + 2);

  const auto moved = snapshot(file("moved.vga"));
  EXPECT_EQ(pixel(moved, 5, 190), fx::kSuperPanel + 3);
  EXPECT_EQ(pixel(moved, 75, 60), fx::kFace + 3);
  EXPECT_EQ(pixel(moved, 112, 190), fx::kSuperPanel + 1);

  // One more frame after the last confirmation shows both done.
  const auto done = snapshot(file("done.vga"));
  EXPECT_EQ(pixel(done, 5, 190), fx::kEndPanel);
  EXPECT_EQ(pixel(done, 112, 190), fx::kEndPanel);
  // That frame stays for 15 more frames (30 ticks) before the versus screen.
  // (The palette animation goes on: compare the screen only.)
  const auto still = snapshot(file("still.vga"));
  EXPECT_TRUE(std::equal(done.begin(), done.begin() + 64000, still.begin()));
}

struct CountCase {
  const char* mode_keys;
  const char* accept;
  int pno;
  const char* choose;  // keys on the character screen
  std::array<int, 3> player, mans;
};

TEST_F(Screens, SinglePlayEveryFighterCount) {
  const CountCase cases[] = {
      {"", "enter", 2, "s s", {3, 0, 0}, {1, 0, 0}},
      {"d", "s", 3, "k l k", {0, 3, 0}, {0, 2, 0}},
      {"l l", "k", 4, "kp5 kp4 kp5", {0, 0, 3}, {0, 0, 10}},  // left from 1 wraps to 10
      {"kp6 kp6 kp6", "kp5", 5, "s k kp5 s k kp5", {3, 3, 3}, {1, 2, 3}},
      {"a a a", "enter", 6, "kp5 s kp6 kp5 s", {3, 0, 3}, {2, 0, 3}},  // skips player 1's 2
      {"j j", "s", 7, "k k", {0, 3, 0}, {0, 1, 0}},
      {"kp4", "enter", 8, "s a a s", {3, 0, 0}, {9, 0, 0}},
  };
  uint32_t seed = 7;
  for (const CountCase& cc : cases) {
    SCOPED_TRACE("pno " + std::to_string(cc.pno));
    Script s;
    s.keys("s").keys(cc.mode_keys).keys(cc.accept).keys(cc.choose);
    end_versus(s);
    Choices c = mode(1, cc.pno, 1, 2, 1);
    c.player = cc.player;
    c.mans = cc.mans;
    seed = (seed * 31 + 5) % 65536;  // --seed takes 0..65535
    expect_record(run(s, seed), c, seed);
  }
}

TEST_F(Screens, SinglePlayOfTwoLocksOutTheThirdPlayer) {
  Script s;
  s.keys("s enter");
  s.keys("s k kp5").snap_next("two.vga");
  s.keys("kp5 s k kp5 kp5");
  end_versus(s);
  const uint32_t seed = 2;
  Choices c;
  c.player = {3, 3, 0};
  c.mans = {1, 2, 0};
  expect_record(run(s, seed), c, seed);
  // The third column shows no panel once two have joined.
  const auto two = snapshot(file("two.vga"));
  EXPECT_EQ(pixel(two, 219, 190), fx::kTile);
  EXPECT_EQ(pixel(two, 300, 60), fx::kTile);
  EXPECT_EQ(pixel(two, 112, 190), fx::kSuperPanel + 2);
}

TEST_F(Screens, F8HeldOverAFrameUnlocksCharacterEleven) {
  Script s;
  s.keys("s enter s");                  // single play of two; player 1 joins on 1
  s.hold("f8", 10);                     // held over several frames, then let go
  s.keys("a").snap_next("eleven.vga");  // 1 -> 11
  s.keys("k j s k");                    // player 2 joins on 1 and moves left: 11 is held, so 10
  end_versus(s);
  const uint32_t seed = 99;
  Choices c;
  c.choom = 11;
  c.player = {3, 3, 0};
  c.mans = {11, 10, 0};
  expect_record(run(s, seed), c, seed);
  const auto eleven = snapshot(file("eleven.vga"));
  EXPECT_EQ(pixel(eleven, 5, 190), fx::kSuperPanel + 11);
  EXPECT_EQ(pixel(eleven, 75, 60), fx::kFace + 6);  // character 11 uses face 6
}

TEST_F(Screens, WithoutF8LeftFromOneGivesTen) {
  // The special-character rule may still give 11 to a computer slot; over a
  // dozen seeds both outcomes come up, and the model follows the rule.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Script s;
    s.keys("s x w enter s a s");  // single play of two (pgm left at 0)
    end_versus(s);
    Choices c = mode(1, 2, 0, 2, 1);
    c.player = {3, 0, 0};
    c.mans = {10, 0, 0};
    expect_record(run(s, seed), c, seed);
  }
}

TEST_F(Screens, KeysTypedAheadCarryIntoTheNextScreen) {
  // Everything typed at once: the menu takes one key, mode selection three,
  // the character screen the rest, one a frame. Player 3's join comes in
  // the frame after the last confirmation, which ends the screen all the
  // same: player 3 is left choosing and takes no part.
  Script s;
  s.line("s d d s s k s k kp5");
  s.wait(30);
  end_versus(s);
  const uint32_t seed = 1234;
  Choices c = mode(1, 4, 1, 2, 1);
  c.player = {3, 3, 0};
  c.mans = {1, 2, 0};
  expect_record(run(s, seed), c, seed);
}

// ---- Group play -----------------------------------------------------------------

// Group rows of column p as a snapshot shows them: the text (15 open, 12
// closed) and the row's background (106 under the cursor, 108 otherwise).
// The fixture's cgroup.grh has its text at x 30..59, 5 rows from row + 5.
void expect_group_rows(const std::vector<uint8_t>& snap, int p, const std::array<bool, 4>& open, int cursor) {
  for (int g = 1; g <= 4; ++g) {
    const int top = 82 + 17 * (g - 1);
    EXPECT_EQ(pixel(snap, 107 * p + 40, top + 7), open[g - 1] ? 15 : 12) << "column " << p << " group " << g;
    EXPECT_EQ(pixel(snap, 107 * p + 75, top + 1), g == cursor ? 106 : 108) << "column " << p << " group " << g;
  }
  EXPECT_EQ(pixel(snap, 107 * p + 5, 190), fx::kGroupPanel);
}

TEST_F(Screens, GroupLayoutTwoOfTwoClosesAFullGroupAndMovesTheCursorOff) {
  Script s;
  // Everybody joins before the first player is done: a frame in which
  // every joined player is done ends the screen.
  s.keys("s x s");                       // group play, layout 1
  s.keys("s k kp5");                     // characters 1, 2, 3
  s.keys("s s");                         // P1: group 1
  s.keys("k k");                         // P2: group 1, which is now full
  s.keys("kp5");                         // P3 confirms the character; cursor on group 1
  s.wait(2).snap("forced.vga").wait(2);  // the next frame moved it to group 2
  s.keys("kp8").snap_next("up.vga");     // up cannot reach group 1
  s.keys("kp5");
  end_versus(s);
  const uint32_t seed = 31;
  Choices c = mode(2, 2, 1, 2, 1);
  c.player = {3, 3, 3};
  c.mans = {1, 2, 3};
  c.group = {1, 1, 2};
  expect_record(run(s, seed), c, seed);
  expect_group_rows(snapshot(file("forced.vga")), 2, {false, true, false, false}, 2);
  expect_group_rows(snapshot(file("up.vga")), 2, {false, true, false, false}, 2);
}

TEST_F(Screens, GroupLayoutThreeOfTwoClosesAFullGroup) {
  Script s;
  s.keys("s x x x x s");                // layout 4: three groups of two
  s.keys("k s kp5");                    // characters 1 (P2), 2 (P1), 3 (P3)
  s.keys("k comma k");                  // P2: group 2
  s.keys("s x s");                      // P1: group 2, which is now full
  s.keys("kp5");                        // P3 confirms the character; cursor on group 1
  s.keys("kp2").snap_next("down.vga");  // 1 -> 3, past the full group
  s.keys("kp2 kp8 kp5");                // 3 -> 1 (there is no group 4) -> 3, confirm 3
  end_versus(s);
  const uint32_t seed = 32;
  Choices c = mode(2, 2, 4, 3, 1);
  c.player = {3, 3, 3};
  c.mans = {2, 1, 3};
  c.group = {2, 2, 3};
  expect_record(run(s, seed), c, seed);
  expect_group_rows(snapshot(file("down.vga")), 2, {true, false, true, false}, 3);
}

TEST_F(Screens, GroupLayoutFourOfTwoMovesAWaitingPlayerOffTheGroupThatFills) {
  Script s;
  s.keys("s w w s");                          // layout 5, from the contest row
  s.keys("s k kp5 s k kp5");                  // all three join and confirm 1, 2, 3
  s.keys("kp8").snap_next("wait.vga");        // P3 waits on group 4
  s.keys("w s i k").snap_next("filled.vga");  // P1 and P2 fill group 4
  s.keys("kp5");                              // P3 was moved on to group 1
  end_versus(s);
  const uint32_t seed = 33;
  Choices c = mode(2, 2, 5, 4, 1);
  c.player = {3, 3, 3};
  c.mans = {1, 2, 3};
  c.group = {4, 4, 1};
  expect_record(run(s, seed), c, seed);
  expect_group_rows(snapshot(file("wait.vga")), 2, {true, true, true, true}, 4);
  expect_group_rows(snapshot(file("filled.vga")), 2, {true, true, true, false}, 1);
}

TEST_F(Screens, GroupLayoutsOfThreeAndFourNeverClose) {
  struct Case {
    const char* mode_keys;
    const char* choose;
    int pgm;
    std::array<int, 3> mans, group;
  };
  const Case cases[] = {
      // Layout 2: three in group 1, one after the other; P3 goes round
      // 1 -> 2 -> (3 and 4 are no groups) -> 1 before confirming.
      {"x x", "s k kp5 s s k k kp5 kp2 kp2 kp5", 2, {1, 2, 3}, {1, 1, 1}},
      // Layout 3: groups 2, 1, 2.
      {"x x x", "s k kp5 s x s k k kp5 kp8 kp5", 3, {1, 2, 3}, {2, 1, 2}},
  };
  uint32_t seed = 40;
  for (const Case& gc : cases) {
    SCOPED_TRACE("layout " + std::to_string(gc.pgm));
    Script s;
    s.keys("s").keys(gc.mode_keys).keys("s").keys(gc.choose);
    end_versus(s);
    Choices c = mode(2, 2, gc.pgm, 2, 1);
    c.player = {3, 3, 3};
    c.mans = gc.mans;
    c.group = gc.group;
    ++seed;
    expect_record(run(s, seed), c, seed);
  }
}

// A column of the character screen as a frame shows it.
struct Column {
  int state = 0;  // player[p]; -1: no panel (no more players may join)
  int mans = 0;
  int cursor = 1;  // group[p]
  std::array<bool, 4> open{true, true, true, true};
};

// The whole character screen, worked out from the rules: the tiled
// background, the heading at (128, 0), the column captions at y 16, each
// column's panel at (107p, 32); choosing a character, the face at
// (107p + 53, 35) and the walking figure with its head at (107p + 9, 45);
// choosing a group, closed rows 15 -> 12 and the cursor's row 108 -> 106.
// The walking frame depends on how many frames have passed, so each figure
// may show any of the three.
void expect_choose_screen(const std::vector<uint8_t>& snap, const std::array<Column, 3>& cols) {
  constexpr const int16_t(&kFaces)[11] = faces;
  constexpr const int16_t(&kHeads)[11] = heads;
  std::vector<uint8_t> s(64000);
  std::vector<bool> figure(64000, false);
  auto at = [&](int x, int y) -> uint8_t& { return s[static_cast<size_t>(y * 320 + x)]; };
  auto fill = [&](int x0, int y0, int w, int h, int c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) at(x, y) = static_cast<uint8_t>(c);
  };
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) at(x, y) = x % 80 == 0 && y % 50 == 0 ? fx::kTileCorner : fx::kTile;
  fill(128, 0, 64, 14, fx::kHeading);
  for (int p = 0; p < 3; ++p) fill(21 + 106 * p, 17, 64, 13, fx::kPlayerCaption + p);  // row 0 of a strip blank
  for (int p = 0; p < 3; ++p) {
    const Column& col = cols[static_cast<size_t>(p)];
    const int cx = 107 * p;
    switch (col.state) {
      case 0:
        fill(cx, 32, 106, 168, fx::kKeyPanel + p + 1);
        break;
      case 1: {
        fill(cx, 32, 106, 168, fx::kSuperPanel + col.mans);
        const int f = kFaces[col.mans - 1];
        fill(cx + 53, 35, 50, f >= 7 ? 49 : 50, fx::kFace + f);  // the fixture's FACE.GRH has 99 rows
        for (int y = 45; y < 70; ++y)
          for (int x = cx + 9; x < cx + 34; ++x) figure[static_cast<size_t>(y * 320 + x)] = true;
        break;
      }
      case 2:
        fill(cx, 32, 106, 168, fx::kGroupPanel);
        for (int g = 1; g <= 4; ++g) {
          const int top = 82 + 17 * (g - 1);
          const int text = col.open[static_cast<size_t>(g - 1)] ? 15 : 12;
          fill(cx + 21, top, 64, 15, g == col.cursor ? 106 : 108);
          fill(cx + 30, top + 5, 30, 5, text);
          at(cx + 21, top) = at(cx + 84, top) = at(cx + 21, top + 14) = at(cx + 84, top + 14) =
              static_cast<uint8_t>(text);
          at(cx + 20, top + 7) = at(cx + 85, top + 7) = at(cx + 40, top + 15) = 15;  // outside the row
          at(cx + 20, top + 3) = at(cx + 85, top + 3) = at(cx + 45, top + 15) = 108;
        }
        break;
      case 3:
        fill(cx, 32, 106, 168, fx::kEndPanel);
        break;
      default:
        break;
    }
  }
  for (int i = 0; i < 64000; ++i) {
    if (figure[static_cast<size_t>(i)]) continue;
    ASSERT_EQ(snap[static_cast<size_t>(i)], s[static_cast<size_t>(i)])
        << "pixel (" << i % 320 << ", " << i / 320 << ")";
  }
  // The figures: frame pixels shifted into the player's colour block, the
  // head (17 x 12, unshifted) over its top-left corner.
  for (int p = 0; p < 3; ++p) {
    const Column& col = cols[static_cast<size_t>(p)];
    if (col.state != 1) continue;
    bool some = false;
    for (int f = 1; f <= 3 && !some; ++f) {
      bool all = true;
      for (int y = 0; y < 25 && all; ++y)
        for (int x = 0; x < 25 && all; ++x) {
          const int want = x < 17 && y < 12 ? fx::kHead + kHeads[col.mans - 1] : fx::act_pixel(f, x, y) + 10 * p;
          all = pixel(snap, 107 * p + 9 + x, 45 + y) == want;
        }
      some = all;
    }
    EXPECT_TRUE(some) << "walking figure of column " << p;
  }
}

TEST_F(Screens, CharacterScreenFramesPixelForPixel) {
  Script s;
  s.keys("s x s");                            // group play, layout 1
  s.keys("s k kp5").snap_next("joined.vga");  // characters 1, 2, 3
  s.keys("s s k").snap_next("groups.vga");    // P1 in group 1, P2 choosing
  s.keys("k kp5");                            // P2 in group 1, now full; P3 choosing
  s.wait(2).snap("forced.vga").wait(2);       // P3 moved off group 1
  s.keys("kp5");
  end_versus(s);
  const uint32_t seed = 5150;
  Choices c = mode(2, 2, 1, 2, 1);
  c.player = {3, 3, 3};
  c.mans = {1, 2, 3};
  c.group = {1, 1, 2};
  expect_record(run(s, seed), c, seed);

  const std::array<bool, 4> layout{true, true, false, false};
  {
    SCOPED_TRACE("joined");
    expect_choose_screen(snapshot(file("joined.vga")), {Column{1, 1}, Column{1, 2}, Column{1, 3}});
  }
  {
    SCOPED_TRACE("groups");
    expect_choose_screen(snapshot(file("groups.vga")), {Column{3, 1}, Column{2, 2, 1, layout}, Column{1, 3}});
  }
  {
    SCOPED_TRACE("forced");
    expect_choose_screen(snapshot(file("forced.vga")),
                         {Column{3, 1}, Column{3, 2}, Column{2, 3, 2, {false, true, false, false}}});
  }

  // Single play of two: once two have joined, the third column stays bare.
  Script t;
  t.keys("s enter").keys("k s").snap_next("two.vga").keys("k s");
  end_versus(t);
  Choices d;
  d.player = {3, 3, 0};
  d.mans = {2, 1, 0};
  expect_record(run(t, seed), d, seed);
  SCOPED_TRACE("two");
  expect_choose_screen(snapshot(file("two.vga")), {Column{1, 2}, Column{1, 1}, Column{-1}});
}

// ---- Contest ------------------------------------------------------------------

int slot_x(int pcm, int k) { return pcm == 1 ? 113 + 20 * k : 113 + 70 * (k / 3) + 20 * (k % 3); }

// The final board: heads on their slots, the owners' numbers, " c" for the
// computer 14 colours lower, the "done" panel at (0, 32).
void expect_board(const std::vector<uint8_t>& snap, const Choices& c, const model::Outcome& o) {
  constexpr const int16_t(&kHeads)[11] = heads;
  const ffprog::State st{snap};
  const int mmn = c.pcm == 1 ? 10 : 9;
  const uint8_t board = c.pcm == 1 ? fx::kBoard1 : fx::kBoard2;
  const uint8_t shifted = fx::kFont - 14;
  for (int k = 0; k < mmn; ++k) {
    SCOPED_TRACE("board slot " + std::to_string(k));
    const int x = slot_x(c.pcm, k);
    EXPECT_EQ(pixel(snap, x + 8, 157), fx::kHead + kHeads[o.mancon[k] - 1]);
    // Label glyphs, 5 x 7 each, at (x + 3, 168) and (x + 8, 168).
    const int first_plain = st.count(x + 3, 168, 5, 7, fx::kFont);
    const int second_plain = st.count(x + 8, 168, 5, 7, fx::kFont);
    const int second_shifted = st.count(x + 8, 168, 5, 7, shifted);
    if (o.concon[k] == 0) {
      EXPECT_EQ(st.count(x + 3, 168, 5, 7, board), 35);  // the space
      EXPECT_EQ(second_plain, 0);
      EXPECT_GT(second_shifted, 0);
    } else {
      EXPECT_EQ(first_plain > 0, o.concon[k] == 10);
      EXPECT_GT(second_plain, 0);
      EXPECT_EQ(second_shifted, 0);
    }
  }
  EXPECT_EQ(pixel(snap, 50, 150), fx::kEndPanel);
  // Slot colours 201..219 carry entry 108's loaded colour.
  for (int e = 201; e <= 219; ++e) EXPECT_EQ(st.dac(e), fx::loaded_colour(108)) << "DAC entry " << e;
}

struct ContestCase {
  const char* name;
  const char* mode_keys;  // from the count row to the variant
  const char* count;      // count screen, ending with an action key
  int cmn;
  const char* picks;  // pick screen
  std::vector<int> picked;
  int pcm;
};

TEST_F(Screens, ContestBothVariantsWithOneSeveralAndAllContestants) {
  const ContestCase cases[] = {
      {"variant 1, one", "w", "s", 1, "s", {1}, 1},
      // Enter does nothing here; the cursor skips picked characters.
      {"variant 1, four", "w", "enter d d d k", 4, "s d k a kp5 s", {1, 3, 2, 4}, 1},
      {"variant 1, all ten", "w", "a s", 10, "s s s s s s s s s s", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
      {"variant 2, one", "w d", "kp5", 1, "d s", {2}, 2},
      {"variant 2, three", "w d", "l l kp5", 3, "kp4 s j k s", {10, 9, 1}, 2},
      {"variant 2, all nine", "w l", "a s", 9, "s s s s s s s s s", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
  };
  uint32_t seed = 500;
  for (const ContestCase& cc : cases) {
    SCOPED_TRACE(cc.name);
    Script s;
    s.keys("s").keys(cc.mode_keys).keys("s");
    s.keys(cc.count).snap_key("count.vga");
    s.keys(cc.picks).wait(6).snap("board.vga");
    Choices c = mode(3, 2, 1, 2, cc.pcm);
    c.picks = cc.picked;
    seed += 17;
    expect_record(run(s, seed), c, seed);
    // The count screen as confirmed: the chosen box in 106.
    const auto count = snapshot(file("count.vga"));
    const int mmn = cc.pcm == 1 ? 10 : 9;
    for (int k = 1; k <= mmn; ++k)
      EXPECT_EQ(pixel(count, 77 + 16 * (k - 1) + 3, 107), k == cc.cmn ? 106 : 108) << "box " << k;
    expect_board(snapshot(file("board.vga")), c, model::play(c, seed));
  }
}

// The display a contest hands off, every pixel worked out from the rules:
// the tiled background (the count picture is gone with the clearback before
// the picking), the board at (108, 33), each slot's head at (x, 152) and its
// label at (x + 3, 168) (" 1".."9", "10", " c" 14 colours lower), the "done"
// panel at (0, 32), the hand-off caption at (120, 93) and the record.
std::vector<uint8_t> contest_display(const Choices& c, const model::Outcome& o) {
  constexpr const int16_t(&kHeads)[11] = heads;
  std::vector<uint8_t> s(64000);
  auto at = [&](int x, int y) -> uint8_t& { return s[static_cast<size_t>(y * 320 + x)]; };
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) at(x, y) = x % 80 == 0 && y % 50 == 0 ? fx::kTileCorner : fx::kTile;
  for (int y = 33; y < 200; ++y)
    for (int x = 108; x < 320; ++x) at(x, y) = c.pcm == 1 ? fx::kBoard1 : fx::kBoard2;
  const int mmn = c.pcm == 1 ? 10 : 9;
  for (int k = 0; k < mmn; ++k) {
    const int x = slot_x(c.pcm, k);
    for (int y = 152; y < 167; ++y)
      for (int i = 0; i < 17; ++i) at(x + i, y) = static_cast<uint8_t>(fx::kHead + kHeads[o.mancon[k] - 1]);
    const int n = o.concon[k];
    const std::string label = n == 0 ? " c" : n == 10 ? "10" : " " + std::to_string(n);
    const int shift = n == 0 ? -14 : 0;
    for (size_t g = 0; g < label.size(); ++g) {
      const int ch = static_cast<unsigned char>(label[g]);
      if (ch < 33 || ch > 126) continue;  // the fixture font's blank cells
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
          if ((gx + gy + ch) % 2 == 0)
            at(x + 3 + 5 * static_cast<int>(g) + gx, 168 + gy) = static_cast<uint8_t>(fx::kFont + shift);
    }
  }
  for (int y = 32; y < 200; ++y)
    for (int x = 0; x < 106; ++x) at(x, y) = fx::kEndPanel;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 80; ++x)
      if (fx::hand_off_pixel(x, y)) at(120 + x, 93 + y) = fx::kHandOff;
  for (const model::Pixel& p : model::record(c, o)) at(p.x, p.y) = static_cast<uint8_t>(p.value);
  return s;
}

TEST_F(Screens, ContestHandsOffTheFinalBoardPixelForPixel) {
  const ContestCase cases[] = {
      {"variant 1, three", "w", "d d s", 3, "d s s a a s", {2, 3, 10}, 1},
      {"variant 1, all ten", "w", "a s", 10, "s s s s s s s s s s", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
      {"variant 2, two", "w d", "l kp5", 2, "kp4 kp5 s", {10, 1}, 2},
  };
  uint32_t seed = 3100;
  for (const ContestCase& cc : cases) {
    SCOPED_TRACE(cc.name);
    Script s;
    s.keys("s").keys(cc.mode_keys).keys("s").keys(cc.count).keys(cc.picks);
    Choices c = mode(3, 2, 1, 2, cc.pcm);
    c.picks = cc.picked;
    seed += 7;
    const Played r = run(s, seed);
    expect_record(r, c, seed);
    ASSERT_EQ(r.state().size(), static_cast<size_t>(kStateBytes));
    const std::vector<uint8_t> want = contest_display(c, model::play(c, seed));
    for (int i = 0; i < 64000; ++i)
      ASSERT_EQ(r.state()[static_cast<size_t>(i)], want[static_cast<size_t>(i)])
          << "pixel (" << i % 320 << ", " << i / 320 << ")";
  }
}

TEST_F(Screens, ContestF8MakesElevenPickableAndPartOfTheFill) {
  for (uint32_t seed = 900; seed < 904; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Script s;
    s.keys("s w s");  // contest, variant 1
    s.keys("d s");    // two contestants
    s.hold("f8", 10);
    s.keys("a s s").wait(6).snap("board.vga");  // 1 -> 11; the advance wraps to 1
    Choices c = mode(3, 2, 1, 2, 1);
    c.choom = 11;
    c.picks = {11, 1};
    expect_record(run(s, seed), c, seed);
    expect_board(snapshot(file("board.vga")), c, model::play(c, seed));
  }
}

// ---- Data sets copied from DOS disks ----------------------------------------------

TEST_F(Screens, UpperCaseDataSetWorksUnchanged) {
  ffprog::TempDir upper;
  ffprog::write_fixture_pack(upper.path());
  upper_case_names(upper.path());
  ASSERT_TRUE(ffprog::file_exists(upper.file("SUPERA.GRH")));
  ASSERT_TRUE(ffprog::file_exists(upper.file("CGROUP.GRH")));
  ASSERT_FALSE(ffprog::file_exists(upper.file("cgroup.grh")));

  struct Session {
    const char* keys;
    bool contest;
  };
  const Session sessions[] = {
      {"s d enter s k l k s", false},  // single play: KEY?, SUPER?, endc
      {"s x s s k s s k k", false},    // group play: cgroup
      {"s w s d s s d s", true},       // contest: c1hm, c1board, SUPER?, endc
  };
  uint32_t seed = 70;
  for (const Session& ss : sessions) {
    SCOPED_TRACE(ss.keys);
    std::vector<uint8_t> states[2], snaps[2];
    std::string contest[2];
    for (int u = 0; u < 2; ++u) {
      Script s;
      s.keys(ss.keys).snap_next("last.vga");
      if (!ss.contest) end_versus(s);
      const Played r = run(s.text(), seed, {}, u ? upper.path() : data());
      EXPECT_EQ(r.exit_code, ss.contest ? 2 : 0) << r.r.err;
      EXPECT_EQ(r.r.out, "");
      EXPECT_EQ(r.contest_written, ss.contest);
      states[u] = r.state();
      snaps[u] = ffprog::read_bytes(file("last.vga"));
      contest[u] = r.contest;
    }
    EXPECT_EQ(states[0].size(), static_cast<size_t>(kStateBytes));
    EXPECT_TRUE(states[0] == states[1]) << "state files differ";
    EXPECT_EQ(snaps[0].size(), static_cast<size_t>(kStateBytes));
    EXPECT_TRUE(snaps[0] == snaps[1]) << "snapshots differ";
    EXPECT_EQ(contest[0], contest[1]);
    ++seed;
  }
}

// ---- Recording ------------------------------------------------------------------

TEST_F(Screens, RecordedSessionReplaysToTheSameState) {
  Script s;
  s.keys("s x x x x s");
  s.keys("k s kp5 k comma k s x s kp5 kp2 kp5");
  end_versus(s);
  const std::string rec = file("session.rec");
  const Played first = run(s, 3, {"--record", rec});
  ASSERT_EQ(first.exit_code, 0) << first.r.err;
  ASSERT_TRUE(ffprog::file_exists(rec));
  const Played again = run(ffprog::read_text(rec), 3);
  EXPECT_TRUE(first.state() == again.state()) << "the replay ended in another state";
  Choices c = mode(2, 2, 4, 3, 1);
  c.player = {3, 3, 3};
  c.mans = {2, 1, 3};
  c.group = {2, 2, 3};
  expect_record(again, c, 3);
}

}  // namespace
}  // namespace screens
