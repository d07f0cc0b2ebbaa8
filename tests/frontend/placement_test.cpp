// Placement by mode, the eligibility test for the special character, the
// random fill and the special-character rule.

#include <set>

#include "frontend_fixture.h"
#include "group_layouts.h"
#include "model.h"

namespace {

using PlacementTest = StartTest;

struct Layout {
  const char* name;
  void (*place)();
};

const Layout kLayouts[5] = {{"G22", G22}, {"G33", G33}, {"G2", G2}, {"G3", G3}, {"G4", G4}};

TEST_F(PlacementTest, GroupLayoutsSetTheirSlotsAndNothingElse) {
  for (int l = 0; l < 5; ++l) {
    const Layout& layout = kLayouts[l];
    SCOPED_TRACE(layout.name);
    reset_state();
    layout.place();
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      const fftest::LayoutSlot& want = fftest::kGroupLayouts[l][i];
      EXPECT_EQ(exist[i], want.exist);
      EXPECT_EQ(g8[i], want.g8);
      EXPECT_EQ(mx[i], want.x);
      EXPECT_EQ(my[i], want.y);
      EXPECT_EQ(control[i], 5);  // nobody finished selection
      EXPECT_EQ(cha[i], 0);
    }
  }
}

struct Players {
  const char* name;
  void (*place)();
  int16_t state[3], character[3], grp[3];
  int control[8];
  int cha[8];
};

// Finished players (state 3) take their group's slots from its first slot
// on, in the order of their index; others are left out.
const Players kPlayers[] = {
    {"G22 two players in group 2",
     G22,
     {3, 3, 0},
     {4, 7, 0},
     {2, 2, 1},
     {5, 5, 0, 1, 5, 5, 5, 5},
     {0, 0, 4, 7, 0, 0, 0, 0}},
    {"G4 players 1 and 2 in group 3, player 0 in group 1",
     G4,
     {3, 3, 3},
     {1, 2, 3},
     {1, 3, 3},
     {0, 5, 5, 5, 1, 2, 5, 5},
     {1, 0, 0, 0, 2, 3, 0, 0}},
    {"G33 three in group 2",
     G33,
     {3, 3, 3},
     {5, 6, 11},
     {2, 2, 2},
     {5, 5, 5, 5, 0, 1, 2, 5},
     {0, 0, 0, 0, 5, 6, 11, 0}},
    {"G2 player still choosing is left out",
     G2,
     {1, 3, 2},
     {5, 6, 7},
     {1, 1, 2},
     {1, 5, 5, 5, 5, 5, 5, 5},
     {6, 0, 0, 0, 0, 0, 0, 0}},
    {"G3 one player per group",
     G3,
     {3, 3, 3},
     {8, 9, 10},
     {3, 2, 1},
     {2, 5, 1, 5, 0, 5, 5, 5},
     {10, 0, 9, 0, 8, 0, 0, 0}},
};

TEST_F(PlacementTest, FinishedPlayersTakeTheFirstFreeSlotsOfTheirGroups) {
  for (const Players& c : kPlayers) {
    SCOPED_TRACE(c.name);
    reset_state();
    for (int p = 0; p < 3; ++p) {
      player[p] = c.state[p];
      mans[p] = c.character[p];
      group[p] = c.grp[p];
    }
    c.place();
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(control[i], c.control[i]) << "slot " << i;
      EXPECT_EQ(cha[i], c.cha[i]) << "slot " << i;
    }
  }
}

TEST_F(PlacementTest, SinglePlayPutsPlayersFirstAndDrawsEveryPosition) {
  pno = 5;
  player[0] = 3;
  mans[0] = 9;
  player[1] = 1;  // joined but not finished
  mans[1] = 4;
  player[2] = 3;
  mans[2] = 11;
  emu::srand(4321);
  Single();
  const int ex[8] = {1, 1, 1, 1, 1, 0, 0, 0};
  const int ct[8] = {0, 2, 5, 5, 5, 5, 5, 5};
  const int ch[8] = {9, 11, 0, 0, 0, 0, 0, 0};
  ffprog::DosRand r(4321);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(exist[i], ex[i]);
    EXPECT_EQ(g8[i], i + 1);
    EXPECT_EQ(control[i], ct[i]);
    EXPECT_EQ(cha[i], ch[i]);
    EXPECT_EQ(mx[i], r.draw(320));  // x then y, slot by slot
    EXPECT_EQ(my[i], r.draw(80) + 60);
  }
}

TEST_F(PlacementTest, SinglePlayPositionsStayOnScreenForEverySeed) {
  std::set<int> xs;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    emu::srand(seed);
    Single();
    for (int i = 0; i < 8; ++i) {
      ASSERT_GE(mx[i], 0);
      ASSERT_LE(mx[i], 319);
      ASSERT_GE(my[i], 60);
      ASSERT_LE(my[i], 139);
      xs.insert(mx[i]);
    }
  }
  EXPECT_TRUE(xs.count(319) || *xs.rbegin() > 300);  // the whole width is reached
  EXPECT_EQ(exist[2], 0);
  EXPECT_EQ(control[0], 5);  // the demo: no player, slots untouched
}

struct Eligibility {
  int16_t pgn;
  int player_slot;  // the one keyboard-controlled slot, -1 for none
  int expected[8];
};

const Eligibility kEligibility[] = {
    // Two groups: slots 0..3 look at 0..3, slots 4..7 at 1..4.
    {2, 4, {1, 1, 1, 1, 0, 0, 0, 0}},
    {2, 0, {0, 0, 0, 0, 1, 1, 1, 1}},
    {2, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
    {2, 5, {1, 1, 1, 1, 1, 1, 1, 1}},
    // Three or four groups: slot i looks at i / 2 and i / 2 + 1.
    {3, 2, {1, 1, 0, 0, 0, 0, 1, 1}},
    {4, 4, {1, 1, 1, 1, 1, 1, 0, 0}},
    {4, 6, {1, 1, 1, 1, 1, 1, 1, 1}},
    // Any other count: always eligible.
    {5, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {1, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
    {2, -1, {1, 1, 1, 1, 1, 1, 1, 1}},
};

TEST_F(PlacementTest, NomaninLooksAtTheSlotsFromHalfOrQuarterOfI) {
  for (const Eligibility& e : kEligibility) {
    SCOPED_TRACE(testing::Message() << "pgn " << e.pgn << ", player in slot " << e.player_slot);
    reset_state();
    pgn = e.pgn;
    if (e.player_slot >= 0) control[e.player_slot] = 1;
    for (int16_t i = 0; i < 8; ++i) EXPECT_EQ(nomanin(i), e.expected[i]) << "slot " << i;
  }
}

TEST_F(PlacementTest, RandomFillGivesFreeSlotsDistinctCharactersByTheDraw) {
  for (uint32_t seed : {1u, 2u, 77u, 65535u}) {
    SCOPED_TRACE(seed);
    reset_state();
    cha[1] = 11;  // a player's own characters stay
    cha[4] = 3;
    cha[6] = 3;  // two equal ones are not separated
    emu::srand(seed);
    RandomFill();
    // The same fill worked out with the C library's generator.
    int expected[8] = {0, 11, 0, 0, 3, 0, 3, 0};
    ffprog::DosRand r(seed);
    screens::model::random_fill(expected, r);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(cha[p], expected[p]) << "slot " << p;
    EXPECT_EQ(emu::rand(), r.next());  // no draw more, no draw less
  }
}

TEST_F(PlacementTest, SpecialCharacterGoesToTheFirstEligibleComputerSlot) {
  // After the F8 unlock no draw is made and the rule always applies.
  choom = 11;
  pgn = 2;
  control[0] = 0;  // a player in slot 0 blocks slots 0..3 (they look at 0..3)
  for (int p = 0; p < 8; ++p) cha[p] = static_cast<int16_t>(p + 1);
  emu::srand(5);
  SpecialCharacter();
  EXPECT_EQ(cha[4], 11);
  EXPECT_EQ(cha[3], 4);
  EXPECT_EQ(emu::rand(), ffprog::DosRand(5).next());

  // A slot that already holds 11 blocks the rule.
  reset_state();
  choom = 11;
  for (int p = 0; p < 8; ++p) cha[p] = static_cast<int16_t>(p + 1);
  cha[7] = 11;
  SpecialCharacter();
  for (int p = 0; p < 7; ++p) EXPECT_EQ(cha[p], p + 1);

  // No slot qualifies: nothing changes.
  reset_state();
  choom = 11;
  pgn = 2;
  control[1] = 0;  // slots 0..3 look at 0..3, slots 4..7 at 1..4
  for (int p = 0; p < 8; ++p) cha[p] = static_cast<int16_t>(p + 1);
  SpecialCharacter();
  for (int p = 0; p < 8; ++p) EXPECT_EQ(cha[p], p + 1);
}

TEST_F(PlacementTest, WithoutTheUnlockOneDrawInEightGivesTheSpecialCharacter) {
  int given = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    reset_state();
    for (int p = 0; p < 8; ++p) cha[p] = static_cast<int16_t>(p + 1);
    emu::srand(seed);
    SpecialCharacter();
    const bool expected = ffprog::DosRand(seed).draw(8) == 1;
    ASSERT_EQ(cha[0] == 11, expected) << "seed " << seed;
    given += expected;
  }
  EXPECT_GT(given, 10);
  EXPECT_LT(given, 45);
}

}  // namespace
