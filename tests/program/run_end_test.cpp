// How a run ends when nobody ends it: --max-ticks at exactly its tick, and
// an input script that ran out on a screen that waits for a key (the run
// stops an hour of DOS time later), while a run that ends by itself after
// its script ran out is unchanged.

#include <algorithm>
#include <filesystem>

#include "program_fixture.h"

namespace {

// --max-ticks N stops the run at the first clock read of tick N: the
// snapshot due at tick N is taken at that read and is the state file; the
// one due at N + 1 never comes.
TEST(RunEnd, MaxTicksStopsAtTheFirstReadOfItsTick) {
  for (const int32_t n : {1, 40, 150}) {
    SCOPED_TRACE(n);
    ffprog::Program prog;
    ffprog::RunOptions opt = run_options(shared_pack(), 7,
                                         std::to_string(n - 1) + " snap before.vga\n" + std::to_string(n) +
                                             " snap at.vga\n" + std::to_string(n + 1) + " snap after.vga\n");
    opt.max_ticks = n;
    const ffprog::RunResult r = prog.run(opt);
    EXPECT_EQ(r.exit_code, 6) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(ffprog::State{r.state}.valid());
    EXPECT_TRUE(ffprog::file_exists(prog.path("before.vga")));
    EXPECT_EQ(prog.snapshot("at.vga"), r.state);
    EXPECT_FALSE(ffprog::file_exists(prog.path("after.vga")));
  }
}

// The players' last key leaves the mode screen waiting; the script's last
// item is a snapshot at tick 100. 65,536 ticks later, at tick 65,636, the
// run stops as --max-ticks stops it, and says why.
TEST(RunEnd, ScriptThatRanOutOnAWaitingScreenStopsAnHourOfDosTimeLater) {
  ffprog::Program prog;
  ffprog::RunOptions opt = run_options(shared_pack(), 3, "5 s\n100 snap mode.vga\n");
  opt.timeout_ms = 100000;  // a few seconds, more under the sanitizers
  const ffprog::RunResult r = prog.run(opt);
  EXPECT_EQ(r.exit_code, 6);
  EXPECT_EQ(r.err, "fightfront: " + std::filesystem::canonical(prog.path("input.txt")).string() +
                       ": the input ran out at tick 100 and the run had not ended 65536 ticks later: stopped at tick "
                       "65636 (exit code 6)\n");
  const ffprog::State s{r.state};
  ASSERT_TRUE(s.valid());
  EXPECT_EQ(s.mode(), 0x13);
  // Still the mode screen as it stood when the input ran out: the same
  // pixels (its colours go on cycling).
  const std::vector<uint8_t> mode = prog.snapshot("mode.vga");
  ASSERT_EQ(mode.size(), r.state.size());
  EXPECT_TRUE(std::equal(mode.begin(), mode.begin() + 64000, r.state.begin()));
}

// The idle demo hands off by itself long before: a run whose script ran out
// at the title (or that had nothing in it) ends exactly as a run without a
// script does.
TEST(RunEnd, RunThatEndsByItselfAfterItsScriptRanOutIsUnchanged) {
  ffprog::Program prog;
  ffprog::RunOptions plain = run_options(shared_pack(), 11);
  const ffprog::RunResult alone = prog.run(plain);
  ASSERT_EQ(alone.exit_code, 0) << alone.err;
  ASSERT_EQ(ffprog::decode_record(alone.state).choi, 4);  // the idle demo
  for (const char* script : {"3 snap title.vga\n", "# nothing but a comment\n"}) {
    SCOPED_TRACE(script);
    const ffprog::RunResult r = prog.run(run_options(shared_pack(), 11, script));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.state, alone.state);
  }
}

}  // namespace
