// The mixed output as it reaches a device: SDL's disk driver writes every
// buffer it plays to a file, in callback mode and in clocked mode alike.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "sbkit.h"
#include "sbmix.h"
#include "sound_test_util.h"
#include "temp_dir.h"

namespace {

using fftest::TempDir;

struct Effect {
  std::vector<int8_t> samples;
  int32_t volume;
};

// Waits for `done`, at most a few seconds (the disk driver plays much faster
// than real time with its delay at 1 ms).
template <typename F>
bool WaitFor(F done) {
  for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

class Capture : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    SBCleanUp();
    SBConfigure(true, false);
    SBOutputVolume(100);
  }

  // Plays the effects, all started at the same sample, to their end; returns
  // the output with its silence taken out (the test effects never mix to 0)
  // and the number of ticks clocked playback took.
  std::vector<int16_t> Play(const std::vector<Effect>& effects, int* ticks = nullptr) {
    const bool clocked = GetParam();
    const std::string file = dir_.file("out.raw");
    // Only the file: SDL's getenv on Windows gives one buffer for every
    // variable, so that the delay, read after it, would rename the file. The
    // driver then takes a buffer every buffer's time, as a card does.
    fftest::set_env("SDL_AUDIODRIVER", "disk");
    fftest::set_env("SDL_DISKAUDIOFILE", file.c_str());
    fftest::set_env("SDL_DISKAUDIODELAY", nullptr);
    SBConfigure(true, clocked);
    EXPECT_NE(SBSetUp(), 0);
    EXPECT_TRUE(sbmix::Device().open);
    // Callback mode: started while paused, so that all begin together.
    if (clocked) GoVarmint();
    for (const Effect& e : effects) {
      const uint32_t id = PlaySound(e.samples.data(), static_cast<uint32_t>(e.samples.size()), 0);
      EXPECT_NE(id, 0u);
      AlterSoundEffect(id, 8, e.volume);
    }
    EXPECT_EQ(sounds_in_queue.load(), static_cast<int>(effects.size()));
    int n = 0;
    if (clocked) {
      for (; sounds_in_queue.load() > 0 && n < 100; ++n) SBAdvanceTicks(1);
      EXPECT_TRUE(WaitFor([] { return sbmix::QueuedBytes() == 0; }));
    } else {
      GoVarmint();
      EXPECT_TRUE(WaitFor([] { return sounds_in_queue.load() == 0; }));
    }
    EXPECT_EQ(sounds_in_queue.load(), 0);
    if (ticks != nullptr) *ticks = n;
    DropDeadVarmint();
    SBCleanUp();  // the driver's thread writes its last buffer and closes the file
    const std::vector<uint8_t> raw = soundtest::ReadFile(file);
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
      int16_t s;
      std::memcpy(&s, raw.data() + i, 2);
      if (s != 0) out.push_back(s);
    }
    return out;
  }

  TempDir dir_;
};

// A waveform with no zero sample, running over the whole 8-bit range.
std::vector<int8_t> Wave(size_t n, int step) {
  std::vector<int8_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    const int v = static_cast<int>((i * static_cast<size_t>(step)) % 256) - 128;
    s[i] = static_cast<int8_t>(v == 0 ? 1 : v);
  }
  return s;
}

int16_t Level(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

TEST_P(Capture, EffectComesOutAtItsVolume) {
  const std::vector<int8_t> a = Wave(1500, 37);
  int ticks = 0;
  const std::vector<int16_t> out = Play({{a, 15}}, &ticks);
  // Volume 15 of 16: the 8-bit sample in the high byte times 15/16.
  std::vector<int16_t> want;
  for (int8_t s : a) want.push_back(static_cast<int16_t>(s * 15 * 16));
  EXPECT_EQ(out, want);
  if (GetParam()) {
    EXPECT_EQ(ticks, 3);  // 1500 samples: 604, 1208, 1812
  }
}

TEST_P(Capture, OutputVolumeScalesTheMix) {
  // 40 per cent of the mixed sample, rounded toward zero, after clipping.
  const std::vector<int8_t> a = Wave(700, 53);
  std::vector<int8_t> b(700, 100);
  SBOutputVolume(40);
  const std::vector<int16_t> out = Play({{a, 15}, {b, 16}});
  std::vector<int16_t> want;
  for (size_t i = 0; i < a.size(); ++i) {
    const int16_t mixed = Level((a[i] * 15 + b[i] * 16) * 16);
    if (mixed * 40 / 100 != 0) want.push_back(static_cast<int16_t>(mixed * 40 / 100));
  }
  EXPECT_EQ(out, want);
}

TEST_P(Capture, OverlappingEffectsAddAndClip) {
  const std::vector<int8_t> a = Wave(1000, 37);
  // Same sign as a, so the sum is never 0; loud enough to clip often.
  std::vector<int8_t> b(400);
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<int8_t>((a[i] > 0 ? 1 : -1) * (60 + static_cast<int>(i % 68)));
  const std::vector<int16_t> out = Play({{a, 15}, {b, 16}});
  std::vector<int16_t> want;
  int clipped = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int32_t sum = (a[i] * 15 + (i < b.size() ? b[i] * 16 : 0)) * 16;
    want.push_back(Level(sum));
    clipped += sum != Level(sum);
  }
  EXPECT_GT(clipped, 50);
  EXPECT_EQ(out, want);
}

INSTANTIATE_TEST_SUITE_P(Modes, Capture, ::testing::Values(false, true),
                         [](const auto& param_info) { return param_info.param ? "Clocked" : "Callback"; });

TEST(CallbackMode, StartsRaceSafelyWithTheMixer) {
  // Effects started and turned down while SDL's thread mixes: the count
  // never goes below 0 and comes back to 0.
  fftest::set_env("SDL_AUDIODRIVER", "dummy");
  SBConfigure(true, false);
  ASSERT_NE(SBSetUp(), 0);
  GoVarmint();
  const std::vector<int8_t> s(300, 50);
  int lowest = 0;
  for (int i = 0; i < 2000; ++i) {
    const uint32_t id = PlaySound(s.data(), 1 + static_cast<uint32_t>(i % 300), 0);
    ASSERT_NE(id, 0u);
    AlterSoundEffect(id, 8, i % 17);
    AlterSoundEffect(id - 1, 8, 3);
    lowest = std::min(lowest, sounds_in_queue.load());
  }
  EXPECT_GE(lowest, 0);
  EXPECT_LE(sounds_in_queue.load(), sbmix::kVoices);
  EXPECT_TRUE(WaitFor([] { return sounds_in_queue.load() == 0; }));
  DropDeadVarmint();
  SBCleanUp();
}

// The same sums straight from the mixer, down to the clipping edge.
TEST(Mixer, SumsAndClipsWithoutWrapping) {
  const std::vector<int8_t> top(8, 127), bottom(8, -128), one(8, 1);
  int16_t out[8];
  sbmix::ResetVoices();
  sbmix::SetVoiceVolume(sbmix::StartVoice(top.data(), 8), 16);
  sbmix::StartVoice(one.data(), 8);
  sbmix::MixVoices(out, 1);
  EXPECT_EQ(out[0], 32767);  // 127*256 + 256 clips
  sbmix::ResetVoices();
  sbmix::StartVoice(bottom.data(), 8);
  sbmix::StartVoice(bottom.data(), 8);
  sbmix::MixVoices(out, 1);
  EXPECT_EQ(out[0], -32768);
  sbmix::ResetVoices();
  sbmix::StartVoice(bottom.data(), 8);
  sbmix::MixVoices(out, 1);
  EXPECT_EQ(out[0], -32768);  // one voice at its own level reaches the edge exactly
  sbmix::ResetVoices();
  const uint32_t loud = sbmix::StartVoice(top.data(), 8);
  sbmix::SetVoiceVolume(loud, 1000);  // taken as the loudest volume
  sbmix::MixVoices(out, 1);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(sbmix::VoiceVolume(loud), sbmix::kMaxVolume);
  // Voices end at their own length inside one call.
  sbmix::ResetVoices();
  sbmix::StartVoice(one.data(), 3);
  sbmix::MixVoices(out, 8);
  EXPECT_EQ(std::vector<int16_t>(out, out + 8), (std::vector<int16_t>{256, 256, 256, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sounds_in_queue.load(), 0);
}

}  // namespace
