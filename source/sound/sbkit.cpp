// The sound kit's operations: one mono output at 11,000 samples a second,
// fed either by the audio device's callback (the card's interrupt-time
// output) or, in clocked mode, by SBAdvanceTicks as the program's clock
// moves on.
#include "sbkit.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "audio_device.h"
#include "sbmix.h"

std::atomic<int> sounds_in_queue{0};

namespace {

using namespace sbmix;

bool want_enabled = true;
bool want_clocked = false;

bool set_up = false;       // SBSetUp succeeded, SBCleanUp not yet called
bool clocked = false;      // mode taken at SBSetUp
bool running = false;      // between GoVarmint and DropDeadVarmint
bool stopped = false;      // DropDeadVarmint called
bool told_silent = false;  // "sound is off" said: once a run
sbdevice::Obtained obtained;

// Clocked mode: the program's thread mixes; this guards the voice table in
// case another thread starts effects. Callback mode uses the device lock,
// which the device holds around the callback.
std::mutex clocked_lock;
int64_t tick_carry = 0;  // fraction of an output sample, in 1/1193182
uint64_t samples_mixed = 0;

// Clocked mode: output is mixed into this and queued to the device; at most
// this much audio (half a second) waits in the device's queue.
constexpr int32_t kQueueChunk = kRate / 2;
constexpr uint32_t kQueueCapBytes = kQueueChunk * sizeof(int16_t);
int16_t queue_buffer[kQueueChunk];

class KitLock {
 public:
  KitLock() : callback_(sbdevice::IsOpen() && !clocked) {
    if (callback_) {
      sbdevice::Lock();
    } else {
      clocked_lock.lock();
    }
  }
  ~KitLock() {
    if (callback_) {
      sbdevice::Unlock();
    } else {
      clocked_lock.unlock();
    }
  }
  KitLock(const KitLock&) = delete;
  KitLock& operator=(const KitLock&) = delete;

 private:
  bool callback_;
};

// The output volume, in per cent: read by the device's thread too.
std::atomic<int> output_volume{100};

// The kit's mix at the output volume.
void MixOutput(int16_t* out, int32_t frames) {
  MixVoices(out, frames);
  const int v = output_volume.load(std::memory_order_relaxed);
  if (v == 100) return;
  for (int32_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(out[i] * v / 100);
}

void QueueOutput(const int16_t* samples, int32_t n) { sbdevice::Queue(samples, n, kQueueCapBytes); }

}  // namespace

namespace sbmix {

DeviceInfo Device() {
  if (!set_up || !sbdevice::IsOpen()) return DeviceInfo{false, clocked, 0, 0, 0, 0};
  return DeviceInfo{true, clocked, obtained.freq, obtained.format, obtained.channels, obtained.samples};
}

uint64_t SamplesMixed() { return samples_mixed; }

uint32_t QueuedBytes() { return set_up && clocked ? sbdevice::QueuedBytes() : 0; }

}  // namespace sbmix

void SBOutputVolume(int percent) { output_volume = std::clamp(percent, 0, 100); }

void SBConfigure(bool enabled, bool clocked_output) {
  want_enabled = enabled;
  want_clocked = clocked_output;
}

// Prepares the output. Without an audio device it fails, in either mode, so
// that a run on a machine without audio is exactly a run with --no-sound,
// but for one line on standard error that says so.
int SBSetUp() {
  if (!want_enabled) return 0;
  if (set_up) return 1;
  clocked = want_clocked || !sbdevice::CanCallMixer();
  std::string why;
  if (!sbdevice::Open(kRate, kBufferFrames, clocked ? nullptr : MixOutput, obtained, why)) {
    if (!told_silent) std::fprintf(stderr, "fightfront: no audio device (%s): sound is off\n", why.c_str());
    told_silent = true;
    return 0;
  }
  ResetVoices();
  tick_carry = 0;
  samples_mixed = 0;
  running = false;
  stopped = false;
  set_up = true;
  return 1;
}

void GoVarmint() {
  if (!set_up || stopped) return;
  {
    KitLock lock;
    running = true;
  }
  sbdevice::Pause(false);
}

void SBAdvanceTicks(int32_t ticks) {
  if (!set_up || !clocked || ticks <= 0) return;
  KitLock lock;
  if (!running) return;
  int64_t n = SamplesForTicks(ticks, tick_carry);
  samples_mixed += static_cast<uint64_t>(n);
  while (n > 0) {
    const int32_t m = static_cast<int32_t>(std::min<int64_t>(n, kQueueChunk));
    if (ActiveVoices() == 0) {
      // Only silence from here on: no more of it than the queue keeps.
      std::fill_n(queue_buffer, m, int16_t{0});
      QueueOutput(queue_buffer, m);
      break;
    }
    MixOutput(queue_buffer, m);
    QueueOutput(queue_buffer, m);
    n -= m;
  }
}

uint32_t PlaySound(const int8_t* data, uint32_t length, int type) {
  if (!set_up || stopped || data == nullptr || length == 0 || type != 0) return 0;
  KitLock lock;
  return StartVoice(data, length);
}

void AlterSoundEffect(uint32_t id, int command, int32_t parameter) {
  if (!set_up || command != 8) return;
  KitLock lock;
  SetVoiceVolume(id, parameter);
}

// Stops the output: after this no mixing touches a sample, so the program
// may free them.
void DropDeadVarmint() {
  if (!set_up || stopped) return;
  sbdevice::Pause(true);  // waits for a running callback
  if (clocked) sbdevice::ClearQueue();
  KitLock lock;
  running = false;
  stopped = true;
  ResetVoices();
}

void SBCleanUp() {
  if (!set_up) return;
  DropDeadVarmint();
  sbdevice::Close();
  obtained = sbdevice::Obtained{};
  set_up = false;
  stopped = false;
}
