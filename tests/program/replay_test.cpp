// Recordings that replay alone: --record writes the seed the run used as
// its first line, --input takes it unless --seed is given, and a bad seed
// line is a script error.

#include "program_fixture.h"

namespace {

// Start, single play of two, player 1 takes character 1; the versus screen
// waits for a key.
const char* kSession = "5 s\n12 enter\n19 s\n26 s\n120 enter\n";

TEST(Replay, ARecordingCarriesItsSeedAndReplaysWithNothingElse) {
  ffprog::Program prog;
  const std::string rec = prog.path("session.rec");
  ffprog::RunOptions first = run_options(shared_pack(), 4242, kSession);
  first.extra = {"--record", rec};
  const ffprog::RunResult r = prog.run(first);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string text = ffprog::read_text(rec);
  ASSERT_EQ(text.rfind("seed 4242\n", 0), 0u) << text;

  ffprog::Program replay;
  ffprog::RunOptions again = run_options(shared_pack(), 0, text);
  again.pass_seed = false;
  const ffprog::RunResult a = replay.run(again);
  ASSERT_EQ(a.exit_code, 0) << a.err;
  EXPECT_TRUE(a.state == r.state) << "the replay ended in another state";
  EXPECT_EQ(a.err, "");

  // --seed wins over the seed line: the start positions follow it.
  ffprog::RunOptions other = run_options(shared_pack(), 4243, text);
  const ffprog::RunResult o = replay.run(other);
  ASSERT_EQ(o.exit_code, 0) << o.err;
  ffprog::RunOptions plain = run_options(shared_pack(), 4243, kSession);
  EXPECT_TRUE(o.state == replay.run(plain).state) << "--seed did not win over the script's seed line";
  EXPECT_FALSE(o.state == r.state);
}

TEST(Replay, ARunWithoutSeedRecordsTheOneItTook) {
  // The demo draws everything from the seed: the recording's seed line,
  // given back as --seed, must give the same state.
  ffprog::Program prog;
  const std::string rec = prog.path("demo.rec");
  ffprog::RunOptions first = run_options(shared_pack(), 0);
  first.pass_seed = false;
  first.extra = {"--record", rec};
  const ffprog::RunResult r = prog.run(first);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string text = ffprog::read_text(rec);
  ASSERT_EQ(text.rfind("seed ", 0), 0u) << text;
  const unsigned long seed = std::stoul(text.substr(5));
  ASSERT_LE(seed, 65535u);
  EXPECT_TRUE(prog.run(run_options(shared_pack(), static_cast<uint32_t>(seed))).state == r.state);
}

TEST(Replay, ABadSeedLineStopsTheRunBeforeItStarts) {
  ffprog::Program prog;
  for (const char* script : {"5 s\nseed 3\n", "seed 3\nseed 3\n", "seed 70000\n"}) {
    SCOPED_TRACE(script);
    ffprog::RunOptions opt = run_options(shared_pack(), 1, script);
    const ffprog::RunResult r = prog.run(opt);
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.err.rfind("fightfront: " + prog.path("input.txt") + ":", 0), 0u) << r.err;
    EXPECT_TRUE(r.state.empty()) << "a state file was written";
  }
}

}  // namespace
