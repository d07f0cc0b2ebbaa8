// playing_sound: which effects play, and at what volume on the kit's scale.
#include <vector>

#include "frontend.h"
#include "sbkit.h"
#include "sbmix.h"
#include "sound_test_util.h"

using namespace frontend::effects;

namespace {

// Runs playing_sound against the sound library on the dummy driver, with three small buffers in
// the sample table. Each test reads the outcome from id and from the count of queued sounds.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    soundtest::UseAudioDriver("dummy");
    SBConfigure(true, true);
    ASSERT_NE(SBSetUp(), 0);
    GoVarmint();
    ResetFrontEnd();
    NumSou = 3;  // three effects loaded
    for (int k = 1; k <= 3; ++k) {
      sounds[k] = samples_[k - 1].data();
      length[k] = static_cast<uint32_t>(samples_[k - 1].size());
    }
    // A marker value: a call that plays nothing must leave it, while a missing sample sets id to
    // 0.
    id = 12345;
  }
  void TearDown() override {
    // The table holds raw pointers into samples_, so the library is shut down before the fixture's
    // buffers go.
    SBCleanUp();
    SBConfigure(true, false);
    ResetFrontEnd();
  }
  std::vector<int8_t> samples_[3] = {std::vector<int8_t>(300, 10), std::vector<int8_t>(400, 20),
                                     std::vector<int8_t>(500, 30)};
};

TEST_F(Effects, BeyondNumSouPlaysNothing) {
  playing_sound(4, 25);
  EXPECT_EQ(id, 12345u);
  EXPECT_EQ(sounds_in_queue.load(), 0);
  NumSou = 0;  // no card
  playing_sound(1, 25);
  EXPECT_EQ(id, 12345u);
  EXPECT_EQ(sounds_in_queue.load(), 0);
}

TEST_F(Effects, NumbersOutsideTheTablePlayNothing) {
  playing_sound(-1, 25);
  playing_sound(-32768, 25);
  // Raises the count above 31, so the loaded count alone can't be what rejects effect 31.
  NumSou = 40;
  playing_sound(31, 25);
  EXPECT_EQ(sounds_in_queue.load(), 0);
  EXPECT_EQ(id, 12345u);
}

TEST_F(Effects, MissingFileIsSilent) {
  sounds[2] = nullptr;
  playing_sound(2, 25);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(sounds_in_queue.load(), 0);
  playing_sound(3, 25);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(sounds_in_queue.load(), 1);
}

TEST_F(Effects, TwoInQuickSuccessionSoundTogether) {
  playing_sound(1, 25);
  const uint32_t first = id;
  playing_sound(3, 25);
  EXPECT_NE(id, first);
  EXPECT_EQ(sounds_in_queue.load(), 2);
  // 25 * 3 / 5 = 15.
  EXPECT_EQ(sbmix::VoiceVolume(first), 15);
  EXPECT_EQ(sbmix::VoiceVolume(id), 15);
}

// The division drops the fraction: 1 * 3 / 5 gives 0, and the wrapped 164 / 5 gives 32.
TEST_F(Effects, VolumeIsThreeFifthsInSixteenBits) {
  struct Case {
    int16_t vol;
    int32_t kit;
  };
  // In 16 bits 21900 * 3 wraps to 164 and 11000 * 3 to -32536, which the kit
  // takes as 0.
  for (const Case c :
       {Case{25, 15}, Case{5, 3}, Case{1, 0}, Case{0, 0}, Case{400, 240}, Case{21900, 32}, Case{11000, 0}}) {
    playing_sound(1, c.vol);
    EXPECT_EQ(sbmix::VoiceVolume(id), c.kit) << "vol " << c.vol;
  }
}

}  // namespace
