// The kit's operations: set-up and its failures, identifiers, volumes, the
// voice table, clocked playback and the teardown.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sbkit.h"
#include "sbmix.h"
#include "sound_test_util.h"

namespace {

using soundtest::UseAudioDriver;

class Kit : public ::testing::Test {
 protected:
  void SetUp() override { UseAudioDriver("dummy"); }
  void TearDown() override {
    SBCleanUp();
    SBConfigure(true, false);
  }
  // Clocked output on SDL's dummy driver, started.
  void StartClocked() {
    SBConfigure(true, true);
    ASSERT_NE(SBSetUp(), 0);
    GoVarmint();
  }
  std::vector<int8_t> effect_ = std::vector<int8_t>(1000, 40);
};

TEST_F(Kit, SetUpFailsWithoutSound) {
  SBConfigure(false, false);
  EXPECT_EQ(SBSetUp(), 0);
  SBConfigure(false, true);
  EXPECT_EQ(SBSetUp(), 0);
  // Nothing starts, nothing breaks.
  EXPECT_EQ(PlaySound(effect_.data(), 1000, 0), 0u);
  AlterSoundEffect(1, 8, 15);
  SBAdvanceTicks(10);
  DropDeadVarmint();
  SBCleanUp();
  EXPECT_EQ(sounds_in_queue.load(), 0);
}

TEST_F(Kit, SetUpFailsWhenTheDriverIsUnavailable) {
  UseAudioDriver("nonexistent");
  SBConfigure(true, false);
  // Said once, however often the set-up fails (the first failure of this
  // test program).
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SBSetUp(), 0);
  EXPECT_EQ(SBSetUp(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(soundtest::SaysSoundIsOff(err)) << err;
  EXPECT_EQ(PlaySound(effect_.data(), 1000, 0), 0u);
  EXPECT_FALSE(sbmix::Device().open);
}

TEST_F(Kit, ClockedModeAlsoFailsWithoutADevice) {
  // No audio device means no card, whichever clock the program runs on.
  UseAudioDriver("nonexistent");
  SBConfigure(true, true);
  EXPECT_EQ(SBSetUp(), 0);
  EXPECT_FALSE(sbmix::Device().open);
  EXPECT_EQ(PlaySound(effect_.data(), 1000, 0), 0u);
  SBAdvanceTicks(2);
  EXPECT_EQ(sounds_in_queue.load(), 0);
}

TEST_F(Kit, ObtainedFormatIsTheRequestedOne) {
  SBConfigure(true, false);
  ASSERT_NE(SBSetUp(), 0);
  const sbmix::DeviceInfo d = sbmix::Device();
  ASSERT_TRUE(d.open);
  EXPECT_EQ(d.freq, 11000);
  EXPECT_EQ(d.channels, 1);
  EXPECT_LE(d.samples, 512);
  ::testing::Test::RecordProperty("obtained_samples", d.samples);
}

TEST_F(Kit, IdentifiersAndRefusals) {
  StartClocked();
  const uint32_t a = PlaySound(effect_.data(), 1000, 0);
  const uint32_t b = PlaySound(effect_.data(), 1000, 0);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(PlaySound(nullptr, 1000, 0), 0u);         // a sample that did not load
  EXPECT_EQ(PlaySound(effect_.data(), 0, 0), 0u);     // nothing to play
  EXPECT_EQ(PlaySound(effect_.data(), 1000, 1), 0u);  // only play-once is known
  EXPECT_EQ(sounds_in_queue.load(), 2);
}

TEST_F(Kit, VolumeIsPerEffect) {
  StartClocked();
  const uint32_t a = PlaySound(effect_.data(), 1000, 0);
  const uint32_t b = PlaySound(effect_.data(), 1000, 0);
  EXPECT_EQ(sbmix::VoiceVolume(a), 16);  // a new effect plays at its own level
  AlterSoundEffect(a, 8, 15);
  EXPECT_EQ(sbmix::VoiceVolume(a), 15);
  EXPECT_EQ(sbmix::VoiceVolume(b), 16);
  AlterSoundEffect(b, 7, 3);  // other commands are not the program's
  EXPECT_EQ(sbmix::VoiceVolume(b), 16);
  AlterSoundEffect(b, 8, -5);
  EXPECT_EQ(sbmix::VoiceVolume(b), 0);
  AlterSoundEffect(b + 100, 8, 3);  // no such effect: nothing happens
  AlterSoundEffect(0, 8, 3);
  EXPECT_EQ(sbmix::VoiceVolume(a), 15);
  EXPECT_EQ(sbmix::VoiceVolume(b), 0);
  SBAdvanceTicks(2);
  // Ended: its identifier is gone.
  EXPECT_EQ(sbmix::VoiceVolume(a), -1);
  AlterSoundEffect(a, 8, 3);
  EXPECT_EQ(sounds_in_queue.load(), 0);
}

TEST_F(Kit, FullTableCutsTheOldest) {
  StartClocked();
  std::vector<uint32_t> ids;
  for (int i = 0; i < sbmix::kVoices; ++i) ids.push_back(PlaySound(effect_.data(), 1000, 0));
  EXPECT_EQ(sounds_in_queue.load(), sbmix::kVoices);
  const uint32_t extra = PlaySound(effect_.data(), 1000, 0);
  EXPECT_NE(extra, 0u);
  EXPECT_EQ(sounds_in_queue.load(), sbmix::kVoices);
  EXPECT_EQ(sbmix::VoiceVolume(ids[0]), -1);
  EXPECT_EQ(sbmix::VoiceVolume(ids[1]), 16);
  EXPECT_EQ(sbmix::VoiceVolume(extra), 16);
}

TEST_F(Kit, ClockedEffectsEndAsTheirSamplesAreMixed) {
  StartClocked();
  // 604.18 samples a tick: 604 after one tick, 1208 after two.
  std::vector<int8_t> short_one(604, 1), long_one(1208, 1);
  PlaySound(short_one.data(), 604, 0);
  PlaySound(long_one.data(), 1208, 0);
  PlaySound(effect_.data(), 605, 0);
  EXPECT_EQ(sounds_in_queue.load(), 3);
  SBAdvanceTicks(1);
  EXPECT_EQ(sounds_in_queue.load(), 2);
  SBAdvanceTicks(1);
  EXPECT_EQ(sounds_in_queue.load(), 0);
  EXPECT_EQ(sbmix::SamplesMixed(), 1208u);
}

TEST_F(Kit, NothingPlaysBeforeGoVarmint) {
  SBConfigure(true, true);
  ASSERT_NE(SBSetUp(), 0);
  PlaySound(effect_.data(), 100, 0);
  SBAdvanceTicks(5);
  EXPECT_EQ(sounds_in_queue.load(), 1);
  GoVarmint();
  SBAdvanceTicks(1);
  EXPECT_EQ(sounds_in_queue.load(), 0);
}

TEST_F(Kit, ClockedQueueStaysShortWhenTheDeviceLags) {
  // A device that takes a buffer every 0.3 s: the program's clock runs ahead.
  UseAudioDriver("disk");
  fftest::set_env("SDL_DISKAUDIOFILE", "/dev/null");
  fftest::set_env("SDL_DISKAUDIODELAY", "300");
  StartClocked();
  ASSERT_TRUE(sbmix::Device().open);
  std::vector<int8_t> long_one(200000, 9);
  PlaySound(long_one.data(), 200000, 0);
  uint32_t most = 0;
  for (int t = 0; t < 400; ++t) {
    SBAdvanceTicks(1);
    most = std::max(most, sbmix::QueuedBytes());
  }
  // Half a second (11,000 bytes) waits at most, plus what one call adds.
  EXPECT_LE(most, 11000u + 2 * 605u);
  EXPECT_GT(most, 0u);
  EXPECT_EQ(sounds_in_queue.load(), 0);  // 400 ticks: 241,672 samples mixed
  PlaySound(long_one.data(), 200000, 0);
  SBAdvanceTicks(1000);  // one long step: mixed in full, queued in part
  EXPECT_EQ(sounds_in_queue.load(), 0);
  EXPECT_LE(sbmix::QueuedBytes(), 2 * 11000u);
}

TEST(TickSamples, FractionIsCarriedExactly) {
  // 1,193,182 ticks, 65,536 seconds, one tick at a time.
  int64_t carry = 0, total = 0;
  for (int i = 0; i < 1193182; ++i) total += sbmix::SamplesForTicks(1, carry);
  EXPECT_EQ(total, int64_t{11000} * 65536);
  EXPECT_EQ(carry, 0);
  carry = 0;
  EXPECT_EQ(sbmix::SamplesForTicks(1, carry), 604);
  EXPECT_EQ(sbmix::SamplesForTicks(4, carry), 2416);  // 5 ticks: 3020.9
  EXPECT_EQ(sbmix::SamplesForTicks(1, carry), 605);   // 6 ticks: 3625.1
}

TEST_F(Kit, TeardownStopsEverything) {
  StartClocked();
  std::vector<int8_t> sample(100000, 5);
  PlaySound(sample.data(), 100000, 0);
  SBAdvanceTicks(1);
  DropDeadVarmint();
  EXPECT_EQ(sounds_in_queue.load(), 0);
  // The program frees its samples now: nothing may touch them any more.
  sample.clear();
  sample.shrink_to_fit();
  SBAdvanceTicks(100);
  EXPECT_EQ(PlaySound(effect_.data(), 1000, 0), 0u);
  SBCleanUp();
  SBCleanUp();
  // And the kit can be set up again.
  StartClocked();
  EXPECT_NE(PlaySound(effect_.data(), 1000, 0), 0u);
}

}  // namespace
