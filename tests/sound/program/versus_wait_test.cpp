// The versus screen waits for the last effect to end, unless Enter is
// pressed; with the sound output clocked by the virtual clock the wait lasts
// exactly as long as the effect's samples take at 11,000 a second.
#include <algorithm>
#include <string>
#include <vector>

#include "program.h"
#include "sound_test_util.h"

namespace {

constexpr int kLastTick = 600;  // snapshots up to here tell when the run ended
constexpr int kStep = 2;

// b1..b3.wav: short join and move effects, and a confirm effect of `confirm`
// samples.
void WriteEffects(const std::string& dir, uint32_t confirm) {
  const uint32_t sizes[3] = {500, confirm, 300};
  for (int k = 0; k < 3; ++k) {
    soundtest::WaveSpec w;
    w.samples.assign(sizes[k], static_cast<uint8_t>(140 + 10 * k));
    ffprog::write_file(dir + "/b" + std::to_string(k + 1) + ".wav", soundtest::MakeWave(w));
  }
}

struct Outcome {
  int exit_code;
  int last_tick;  // last snapshot tick the run reached
};

class VersusWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ffprog::write_fixture_pack(data_.path());
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", data_.file("out.raw").c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  }

  // Player 1 starts, leaves mode selection, joins and confirms (effect 2 at
  // `confirm_tick`); then taps Space every few ticks, one of which ends the
  // versus screen once its waits are over. `enter` > 0: Enter at that tick.
  Outcome Run(bool sound, int enter) {
    std::string script = "10 s\n20 s\n30 s\n40 s\n";
    std::vector<std::pair<int, std::string>> items;
    for (int t = 41; t <= kLastTick; ++t) {
      std::string line;
      if (t % kStep == 0) line += " snap " + Snap(t);
      if (t >= 60 && t % 5 == 0) line += " space";
      if (t == enter) line += " enter";
      if (!line.empty()) script += std::to_string(t) + line + "\n";
    }
    for (int t = 42; t <= kLastTick; t += kStep) std::remove(Snap(t).c_str());
    ffprog::RunOptions opt;
    opt.data_dir = data_.path();
    opt.script = script;
    opt.sound = sound;
    const ffprog::RunResult r = program_.run(opt);
    Outcome o{r.exit_code, 0};
    for (int t = 42; t <= kLastTick; t += kStep) {
      if (ffprog::file_exists(Snap(t))) o.last_tick = t;
    }
    // Nothing from the program itself (SDL's disk driver announces itself).
    std::string err;
    for (size_t at = 0; at < r.err.size();) {
      const size_t end = std::min(r.err.find('\n', at), r.err.size());
      if (r.err.compare(at, 9, "CRITICAL:") != 0) err += r.err.substr(at, end + 1 - at);
      at = end + 1;
    }
    EXPECT_EQ(err, "");
    return o;
  }
  std::string Snap(int t) const { return program_.path("s" + std::to_string(t) + ".png"); }

  ffprog::TempDir data_;
  ffprog::Program program_;
};

TEST_F(VersusWait, Explore) {
  WriteEffects(data_.path(), 55000);
  const Outcome quiet = Run(false, 0);
  const Outcome waits = Run(true, 0);
  std::printf("quiet %d %d waits %d %d\n", quiet.exit_code, quiet.last_tick, waits.exit_code, waits.last_tick);
  for (int e : {72, 76, 81, 86, 91, 101, 121}) {
    const Outcome enter = Run(true, e);
    std::printf("enter %d: %d %d\n", e, enter.exit_code, enter.last_tick);
  }
}

}  // namespace
