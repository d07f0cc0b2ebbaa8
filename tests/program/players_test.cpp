// A players' single-play match end to end: players 1 and 3 take slots 0 and
// 1, the computer the rest; the versus screen captions each face by its
// controller and waits for a key.

#include "model.h"
#include "program_fixture.h"

namespace {

TEST(PlayersMatch, SinglePlayOfThreeWithPlayersOneAndThree) {
  ffprog::Program prog;
  const std::string script =
      "5 s\n"       // start
      "12 d\n"      // three fighters
      "19 enter\n"  // accept
      "26 s\n"      // player 1 joins on character 1
      "33 kp5\n"    // player 3 joins on the next free one, 2
      "40 s\n"      // both confirm
      "47 kp5\n"
      "150 snap versus\n"
      "160 enter\n";  // the versus screen waits for a key
  const uint32_t seed = 99;
  const ffprog::RunResult r = prog.run(run_options(shared_pack(), seed, script));
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // Expected: positions for all eight slots, then the fill of slots 2..7;
  // the special-character draw finds no eligible slot (a player in slot 0
  // rules out slots 0..3, the one in slot 1 slots 4..7).
  ffprog::DosRand rnd(seed);
  int xs[8], ys[8], cha[8] = {1, 2, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    xs[i] = rnd.draw(320);
    ys[i] = rnd.draw(80) + 60;
  }
  screens::model::random_fill(cha, rnd);
  const ffprog::Record rec = ffprog::decode_record(r.state);
  EXPECT_EQ(rec.choi, 1);
  EXPECT_EQ(rec.pmode, 1);
  EXPECT_EQ(rec.lev, 5);
  const int control[8] = {0, 2, 5, 5, 5, 5, 5, 5};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rec.exist[i], i < 3 ? 1 : 0);
    EXPECT_EQ(rec.control[i], control[i]);
    EXPECT_EQ(rec.control1[i], control[i] + 1);
    EXPECT_EQ(rec.cha[i], cha[i]);
    EXPECT_EQ(rec.g8[i], i + 1);
    EXPECT_EQ(rec.mx[i], xs[i] & 0xFF);
    EXPECT_EQ(rec.my[i], ys[i]);
  }

  // Three faces at x 42, 134, 226 (y 75); a player's 64-pixel caption at
  // X - 7 (its strip's top row is blank), the computer's 24 pixels at X + 12.
  const auto shot = prog.snapshot("versus");
  const int xface[3] = {42, 134, 226};
  for (int i = 0; i < 3; ++i) {
    const int n = faces[cha[i] - 1];
    EXPECT_TRUE(filled(shot, xface[i], 75, 50, n > 6 ? 49 : 50, fx::kFace + n)) << "slot " << i;
  }
  EXPECT_TRUE(filled(shot, 35, 127, 64, 13, fx::kPlayerCaption + 0));
  EXPECT_TRUE(filled(shot, 127, 127, 64, 13, fx::kPlayerCaption + 2));
  EXPECT_TRUE(filled(shot, 238, 126, 24, 14, fx::kComputerCaption));
  const ffprog::State s{shot};
  EXPECT_EQ(s.count(fx::kPlayerCaption + 1), 0);
  EXPECT_EQ(s.count(fx::kComputerCaption), 24 * 14);
  EXPECT_TRUE(filled(shot, 128, 45, 64, 14, fx::kSingleTitle));
}

}  // namespace
