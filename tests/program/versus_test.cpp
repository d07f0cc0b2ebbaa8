// The versus screen of a players' match (no sound card): how long it stays
// and which keys end it. Its sound wait reads one key even when nothing is
// playing and drops it; then ten paced frames (20 ticks); then any key that
// yields a character ends it, and the screen is cleared for the hand-off.

#include <utility>

#include "program_fixture.h"

namespace {

// Start, three fighters, players 1 and 3 join and confirm: the versus screen
// comes up a little after tick 80.
const char* kSetUp = "5 s\n12 d\n19 enter\n26 s\n33 kp5\n40 s\n47 kp5\n";
constexpr int kFirstSnap = 60;
constexpr int kLastSnap = 300;

bool shows_versus(const std::vector<uint8_t>& shot) {
  const ffprog::State s{shot};
  return s.valid() && s.count(fx::kSingleTitle) == 64 * 14;
}

TEST(VersusScreen, StaysForItsFramesThenEndsOnTheFirstKeyWithACharacter) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> keys;  // tick, key, after the set-up
    int ends_at;  // tick of the key that ends it; 0: right after the ten frames; -1: never
  };
  const Case cases[] = {
      // Typed while the selection screen holds its last frames: the sound
      // wait reads it and drops it, so the screen waits on.
      {"key queued before the screen", {{70, "space"}}, -1},
      // Shift and F8 give no character; "a" does, whoever's key it is.
      {"keys without a character", {{90, "lshift"}, {95, "f8"}, {150, "a"}}, 150},
      // Typed during the ten frames: taken as soon as they are over.
      {"key during the ten frames", {{86, "space"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ffprog::Program prog;
    std::string script = kSetUp;
    for (int t = kFirstSnap; t <= kLastSnap; ++t) {
      script += std::to_string(t);
      for (const auto& [tick, key] : c.keys) script += tick == t ? std::string(" ") + key : "";
      script += " snap s" + std::to_string(t) + "\n";  // after the tick's keys
    }
    ffprog::RunOptions opt = run_options(shared_pack(), 99, script);
    opt.max_ticks = kLastSnap + 10;
    const ffprog::RunResult r = prog.run(opt);

    int first = -1, last = -1;
    for (int t = kFirstSnap; t <= kLastSnap; ++t) {
      const auto shot = prog.snapshot("s" + std::to_string(t));
      if (shot.empty()) continue;
      last = t;
      if (first < 0 && shows_versus(shot)) first = t;
      if (first >= 0) {
        ASSERT_TRUE(shows_versus(shot)) << "tick " << t;  // nothing else is drawn
      }
    }
    ASSERT_GT(first, 70);
    if (c.ends_at < 0) {
      EXPECT_EQ(r.exit_code, 6);  // stopped by --max-ticks, still waiting
      EXPECT_EQ(last, kLastSnap);
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    if (c.ends_at == 0) {
      EXPECT_GE(last, first + 18);  // ten frames of at least 2 ticks
      EXPECT_LE(last, first + 21);
    } else {
      EXPECT_GE(last, c.ends_at);
      EXPECT_LE(last, c.ends_at + 2);
    }
    // Cleared before the hand-off: below the record only the caption block.
    const ffprog::State s{r.state};
    ASSERT_TRUE(s.valid());
    EXPECT_EQ(s.count(0, 8, 320, 192, 0) + s.count(0, 8, 320, 192, fx::kHandOff), 320 * 192);
    EXPECT_EQ(ffprog::decode_record(r.state).control[1], 2);
  }
}

}  // namespace
