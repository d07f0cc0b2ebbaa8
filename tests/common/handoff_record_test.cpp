// Reading the hand-off: which records are match set-ups, and which texts
// are contest files, with the reason for a refusal.
#include "handoff_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using common::HandOffRecord;

// Group play, layout 4 (three groups of two), player 2 in slot 2.
HandOffRecord three_pairs() {
  // This valid record is the starting point for the table of refusals below, so each refusal has
  // to come from what its case changed.
  HandOffRecord r;
  r.choi = 1;
  r.pmode = 2;
  r.level = 5;
  const int group[8] = {1, 1, 2, 2, 3, 3, 0, 0};
  const int x[8] = {35, 45, 221, 211, 160, 160, 0, 0};
  const int y[8] = {90, 85, 90, 85, 110, 115, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // Slots 0 to 5 take part, 6 and 7 do not. The 6 at the end goes with the 5 under the
    // "controller + 1" rule that a case below checks.
    r.slot[i] = {i < 6 ? 1 : 0, 5, i + 1, group[i], x[i], y[i], 6};
  }
  // These two values change together: controller 1 needs a 2 beside it, or the record would be
  // refused before a case makes its own change.
  r.slot[2].control = 1;
  r.slot[2].control1 = 2;
  return r;
}

TEST(HandOffRecord, TellsAMatchFromRowsThatHoldNone) {
  EXPECT_EQ(common::match_problem(three_pairs()), "");
  EXPECT_EQ(common::group_layout(three_pairs()), 4);
  EXPECT_EQ(common::summary(three_pairs(), nullptr), "group play, 3 groups of 2, level 5");

  struct Case {
    const char* problem;
    std::function<void(HandOffRecord&)> change;
  };
  // Some changes set two fields to get past one check and reach another. The idle demo needs level
  // 0 before keyboard player 2 becomes the complaint; with level 5 left in place the level is
  // reported, though that player is still there. Moving slot 5 from y 115 to 116 shows that one
  // pixel is enough to miss a layout.
  const Case cases[] = {
      {"pixel (0, 0) holds 2, not 1 or 4", [](HandOffRecord& r) { r.choi = 2; }},
      {"pixel (3, 0) holds 1 for play mode 2", [](HandOffRecord& r) { r.single = 1; }},
      {"pixel (0, 7) holds level 4, not 0 or 5", [](HandOffRecord& r) { r.level = 4; }},
      {"slot 5: pixel (8, 7) holds 5, not controller + 1", [](HandOffRecord& r) { r.slot[5].control1 = 5; }},
      {"slot 1: controller 3", [](HandOffRecord& r) { r.slot[1].control = 3; }},
      {"slot 0: character 12", [](HandOffRecord& r) { r.slot[0].character = 12; }},
      {"slot 6: keyboard player 2 in a slot that does not take part",
       [](HandOffRecord& r) {
         // The copy has to come first: slot 2 takes slot 6's values and is put back in play, and
         // only then does slot 6 become keyboard player 2. In the other order both slots would
         // hold that player.
         r.slot[2] = r.slot[6], r.slot[2].exist = 1, r.slot[6].control = 1, r.slot[6].control1 = 2;
       }},
      {"slot 4: keyboard player 2 holds a second slot",
       [](HandOffRecord& r) { r.slot[4].control = 1, r.slot[4].control1 = 2; }},
      {"group play: rows 1, 4, 5 and 6 hold none of the five layouts", [](HandOffRecord& r) { r.slot[5].y = 116; }},
      {"the idle demo with keyboard player 2", [](HandOffRecord& r) { r.choi = 4, r.level = 0; }},
      {"the idle demo at level 5", [](HandOffRecord& r) { r.choi = 4; }},
      {"single play: slot 1 in group 1", [](HandOffRecord& r) { r.pmode = 1, r.single = 1; }},
      {"contest: slot 0 is set up (a contest sets up no slot)", [](HandOffRecord& r) { r.pmode = 3; }},
  };
  for (const Case& c : cases) {
    HandOffRecord r = three_pairs();
    c.change(r);
    const std::string problem = common::match_problem(r);
    // With a start of 0, rfind can match only at the very beginning, so this is a prefix test and
    // the table may leave out the tail of a message.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << "got: " << problem << "\nwant: " << c.problem;
  }
}

TEST(HandOffRecord, TakesContestFilesAsTheFrontEndWritesThem) {
  common::ContestBoard b;
  std::string error;
  ASSERT_TRUE(
      common::parse_contest("2 0 \r\n 4 7 1 9 2 10 5 3 8 0 0 0 0\r\n 0 2 1 0 0 0 0 0 0 0 0 0 0\r\n"
                            " 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n1",
                            b, error))
      << error;
  EXPECT_EQ(b.variant, 2);
  EXPECT_EQ(b.level, 0);
  EXPECT_EQ(b.slots, 9);
  EXPECT_EQ(b.contestants, 2);
  // Index 8 here is what the messages below call entry 9, because they count from 1.
  EXPECT_EQ(b.character[8], 8);
  EXPECT_EQ(b.owner[1], 2);
  // LF alone is taken too.
  EXPECT_TRUE(
      common::parse_contest("2 5 \n 4 7 1 9 2 10 5 3 8 0 0 0 0\n 1 0 0 0 0 0 0 0 0 0 0 0 0\n"
                            " 0 0 0 0 0 0 0 0 0 0 0 0 0\n1",
                            b, error))
      << error;

  const std::string board = " 4 7 1 9 2 10 5 3 8 0 0 0 0\r\n";
  const std::string owners = " 0 2 1 0 0 0 0 0 0 0 0 0 0\r\n";
  const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n";
  struct Bad {
    std::string text;
    const char* error;
  };
  // A line break after the closing 1 already makes a sixth line, so the 1 must end the text. In
  // the owners row 0 3 1, contestants 1 and 3 have a slot each but 2 has none, and such a gap is
  // refused.
  const Bad cases[] = {
      {"", "not a contest file: 1 lines; a contest file has 5"},
      {"2 5 \r\n" + board + owners + zeros + "1\r\n", "not a contest file: 6 or more lines"},
      {"3 5 \r\n" + board + owners + zeros + "1", "line 1: not a contest variant (1 or 2) and a level (0 or 5)"},
      {"2 4 \r\n" + board + owners + zeros + "1", "line 1: not a contest variant"},
      {"1 5 \r\n" + board + owners + zeros + "1", "line 2: not 19 numbers (contest variant 1)"},
      {"2 5 \r\n 4 7 1 9 2 10 5 3 8 6 0 0 0\r\n" + owners + zeros + "1", "line 2, entry 10: 6 beyond the board, not 0"},
      {"2 5 \r\n 4 7 1 9 2 10 5 3 12 0 0 0 0\r\n" + owners + zeros + "1", "line 2, entry 9: character 12, not 1 to 11"},
      {"2 5 \r\n 4 7 1 9 2 10 5 3 4 0 0 0 0\r\n" + owners + zeros + "1",
       "line 2, entry 9: character 4 is on the board twice"},
      {"2 5 \r\n 4 7 x 9 2 10 5 3 8 0 0 0 0\r\n" + owners + zeros + "1", "line 2: not 13 numbers"},
      {"2 5 \r\n" + board + " 0 2 1 0 0 0 0 0 0 0 0 0 0 0\r\n" + zeros + "1", "line 3: not 13 numbers"},
      {"2 5 \r\n" + board + " 0 3 1 0 0 0 0 0 0 0 0 0 0\r\n" + zeros + "1", "line 3: contestant 2 owns 0 slots, not 1"},
      {"2 5 \r\n" + board + " 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n" + zeros + "1", "line 3: no slot has a contestant"},
      {"2 5 \r\n" + board + owners + " 0 0 0 0 0 0 1 0 0 0 0 0 0\r\n1", "line 4, entry 7: 1, not 0"},
      {"2 5 \r\n" + board + owners + zeros + "2", "line 5: not the closing 1"},
  };
  for (const Bad& c : cases) {
    EXPECT_FALSE(common::parse_contest(c.text, b, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nwant: " << c.error;
  }
}

}  // namespace
