// The versus screen waits for the last effect to end unless Enter is
// pressed. Under the virtual clock the sound output is clocked with it, so
// the wait lasts exactly as long as the effect's samples take at 11,000 a
// second, on any machine.
#include <algorithm>
#include <cstdio>
#include <string>

#include "program.h"
#include "sound_test_util.h"

namespace {

constexpr int kFirstSnap = 60;
constexpr int kLastSnap = 400;
constexpr uint32_t kSamplesPer10Ticks = 6042;  // 10 ticks of output at 11,000 a second

struct Outcome {
  int exit_code = -1;
  int last_tick = 0;  // last tick the run reached (its last snapshot)
  std::vector<uint8_t> state;
};

class VersusWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ffprog::write_fixture_pack(data_.path());
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", data_.file("out.raw").c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  }

  // b1..b3.wav: short join and move effects, a confirm effect of `confirm`
  // samples (0: no b2.wav).
  void WriteEffects(uint32_t confirm) {
    const uint32_t sizes[3] = {500, confirm, 300};
    for (int k = 0; k < 3; ++k) {
      const std::string file = data_.file("b" + std::to_string(k + 1) + ".wav");
      std::remove(file.c_str());
      if (sizes[k] == 0) continue;
      soundtest::WaveFields w;
      w.samples.assign(sizes[k], static_cast<uint8_t>(140 + 10 * k));
      ffprog::write_file(file, soundtest::MakeWave(w));
    }
  }

  // Player 1 starts, leaves mode selection, joins (effect 1) and confirms
  // (effect 2, at tick 40): a single play of two, then the versus screen
  // (from tick 76). Space every other tick from then on (as fast as the
  // screen takes keys) ends it once its waits are over; `enter` > 0: Enter
  // at that tick.
  Outcome Run(bool sound, int enter = 0) {
    std::string script = "10 s\n20 s\n30 s\n40 s\n";
    for (int t = kFirstSnap; t <= kLastSnap; ++t) {
      script += std::to_string(t) + " snap s" + std::to_string(t) + ".png" + (t == enter ? " enter" : "") +
                (t > 76 && t % 2 == 1 ? " space" : "") + "\n";
    }
    for (int t = kFirstSnap; t <= kLastSnap; ++t) std::remove(Snap(t).c_str());
    ffprog::RunOptions opt;
    opt.data_dir = data_.path();
    opt.script = script;
    opt.sound = sound;
    const ffprog::RunResult r = program_.run(opt);
    Outcome o;
    o.exit_code = r.exit_code;
    o.state = r.state;
    for (int t = kFirstSnap; t <= kLastSnap; ++t) {
      if (ffprog::file_exists(Snap(t))) o.last_tick = t;
    }
    if (sound && no_device_)
      EXPECT_TRUE(soundtest::SaysSoundIsOff(r.err)) << r.err;
    else
      EXPECT_EQ(ProgramMessages(r.err), "");
    return o;
  }

  // Standard error without the lines SDL's disk driver writes.
  static std::string ProgramMessages(const std::string& err) {
    std::string out;
    for (size_t at = 0; at < err.size();) {
      const size_t end = std::min(err.find('\n', at), err.size());
      if (err.compare(at, 9, "CRITICAL:") != 0) out += err.substr(at, end + 1 - at);
      at = end + 1;
    }
    return out;
  }

  std::string Snap(int t) const { return program_.path("s" + std::to_string(t) + ".png"); }

  ffprog::TempDir data_;
  ffprog::Program program_;
  bool no_device_ = false;  // the runs with sound say once that it is off
};

TEST_F(VersusWait, WaitsForTheLastEffectUnlessEnter) {
  WriteEffects(55000);  // 5 s: still sounding when the versus screen comes up
  const Outcome quiet = Run(false);
  const Outcome waits = Run(true);
  const Outcome cut = Run(true, 80);
  ASSERT_EQ(quiet.exit_code, 0);
  ASSERT_EQ(waits.exit_code, 0);
  ASSERT_EQ(cut.exit_code, 0);
  ASSERT_GT(quiet.last_tick, 76);
  // 55,000 samples from tick 40 end at tick 131; the screen then holds for
  // its 10 frames (20 ticks) before it takes the key, as it does at once
  // without sound.
  EXPECT_NEAR(waits.last_tick, 131 + 20, 3);
  EXPECT_LE(quiet.last_tick, 76 + 20 + 2);
  // Enter at tick 80 ends the wait there (within a frame or two).
  EXPECT_GE(cut.last_tick, 80 + 20);
  EXPECT_LE(cut.last_tick, 80 + 20 + 4);
  // The same set-up in every case.
  EXPECT_EQ(std::vector<uint8_t>(waits.state.begin(), waits.state.begin() + 2560),
            std::vector<uint8_t>(quiet.state.begin(), quiet.state.begin() + 2560));
}

TEST_F(VersusWait, LastsAsLongAsTheSamples) {
  WriteEffects(55000);
  const Outcome a = Run(true);
  WriteEffects(55000 + kSamplesPer10Ticks);
  const Outcome b = Run(true);
  EXPECT_EQ(b.last_tick, a.last_tick + 10);
}

TEST_F(VersusWait, WithoutAudioDeviceRunsAsWithNoSound) {
  // No device: the card set-up fails and the run is a --no-sound run, tick
  // for tick and pixel for pixel; with a device the screen waits longer.
  WriteEffects(55000);
  const Outcome disk = Run(true);
  const Outcome quiet = Run(false);
  ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  no_device_ = true;
  const Outcome none = Run(true);
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.last_tick, quiet.last_tick);
  EXPECT_EQ(none.state, quiet.state);
  EXPECT_GT(disk.last_tick, quiet.last_tick);
}

TEST_F(VersusWait, MissingConfirmEffectIsSilent) {
  // Without b2.wav the confirmations play nothing; the join effect ended long
  // ago, so the screen does not wait.
  WriteEffects(0);
  const Outcome quiet = Run(false);
  const Outcome sound = Run(true);
  EXPECT_EQ(sound.exit_code, 0);
  EXPECT_EQ(sound.last_tick, quiet.last_tick);
  EXPECT_EQ(sound.state, quiet.state);
}

TEST(RealClock, UnavailableDriverRunsAsWithoutSound) {
  // On the real clock the device is needed: without one SBSetUp fails and the
  // program goes on silently, as with --no-sound, after saying so once.
  ffprog::TempDir data;
  ffprog::write_fixture_pack(data.path());
  soundtest::WaveFields w;
  w.samples.assign(2000, 200);
  for (int k = 1; k <= 3; ++k) ffprog::write_file(data.file("b" + std::to_string(k) + ".wav"), soundtest::MakeWave(w));
  ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  ffprog::Program program;
  ffprog::RunOptions opt;
  opt.data_dir = data.path();
  opt.script = "2 d\n4 a\n";  // the level toggle: effect 1 each time
  opt.extra = {"--clock", "real"};
  opt.max_ticks = 8;
  opt.timeout_ms = 5000;
  opt.sound = true;
  const ffprog::RunResult with_sound = program.run(opt);
  opt.sound = false;
  const ffprog::RunResult without = program.run(opt);
  EXPECT_EQ(with_sound.exit_code, 6);  // stopped by --max-ticks, nothing else
  EXPECT_EQ(with_sound.exit_code, without.exit_code);
  EXPECT_EQ(without.err, "");
  EXPECT_TRUE(soundtest::SaysSoundIsOff(with_sound.err)) << with_sound.err;
  ASSERT_EQ(with_sound.state.size(), static_cast<size_t>(ffprog::kStateBytes));
  EXPECT_EQ(std::vector<uint8_t>(with_sound.state.begin(), with_sound.state.begin() + 64000),
            std::vector<uint8_t>(without.state.begin(), without.state.begin() + 64000));
}

}  // namespace
