// The sound kit on SDL2 audio: one mono output at 11,000 samples a second,
// fed either by SDL's audio callback (the card's interrupt-time output) or,
// in clocked mode, by SBAdvanceTicks as the program's clock moves on.
#include "sbkit.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "sbmix.h"

std::atomic<int> sounds_in_queue{0};

namespace {

using namespace sbmix;

bool want_enabled = true;
bool want_clocked = false;

bool set_up = false;          // SBSetUp succeeded, SBCleanUp not yet called
bool audio_subsystem = false; // SDL's audio subsystem is ours to quit
bool clocked = false;         // mode taken at SBSetUp
bool running = false;         // between GoVarmint and DropDeadVarmint
bool stopped = false;         // DropDeadVarmint called
SDL_AudioDeviceID device = 0;
SDL_AudioSpec obtained{};

// Clocked mode: the program's thread mixes; this guards the voice table in
// case another thread starts effects. Callback mode uses SDL's device lock,
// which SDL holds around the callback.
std::mutex clocked_lock;
int64_t tick_carry = 0;  // fraction of an output sample, in 1/1193182
uint64_t samples_mixed = 0;

// Clocked mode: output is mixed into this and queued to the device; at most
// this much audio (half a second) waits in the device's queue.
constexpr int32_t kQueueChunk = kRate / 2;
constexpr uint32_t kQueueCapBytes = kQueueChunk * sizeof(int16_t);
int16_t queue_buffer[kQueueChunk];

int16_t callback_buffer[kBufferFrames];

class KitLock {
 public:
  KitLock() : callback_(device != 0 && !clocked) {
    if (callback_) {
      SDL_LockAudioDevice(device);
    } else {
      clocked_lock.lock();
    }
  }
  ~KitLock() {
    if (callback_) {
      SDL_UnlockAudioDevice(device);
    } else {
      clocked_lock.unlock();
    }
  }
  KitLock(const KitLock&) = delete;
  KitLock& operator=(const KitLock&) = delete;

 private:
  bool callback_;
};

// SDL's audio thread, with the device lock held: the card's interrupt.
void MixCallback(void*, Uint8* stream, int len) {
  int32_t frames = len / static_cast<int>(sizeof(int16_t));
  while (frames > 0) {
    const int32_t n = std::min(frames, kBufferFrames);
    MixVoices(callback_buffer, n);
    SDL_memcpy(stream, callback_buffer, static_cast<size_t>(n) * sizeof(int16_t));
    stream += n * sizeof(int16_t);
    frames -= n;
  }
}

void QueueOutput(const int16_t* samples, int32_t n) {
  if (device == 0) return;
  // A device that plays slower than the program's clock: drop what waits.
  if (SDL_GetQueuedAudioSize(device) > kQueueCapBytes) SDL_ClearQueuedAudio(device);
  SDL_QueueAudio(device, samples, static_cast<Uint32>(n) * sizeof(int16_t));
}

}  // namespace

namespace sbmix {

DeviceInfo Device() {
  if (!set_up || device == 0) return DeviceInfo{false, clocked, 0, 0, 0, 0};
  return DeviceInfo{true, clocked, obtained.freq, obtained.format, obtained.channels, obtained.samples};
}

uint64_t SamplesMixed() { return samples_mixed; }

uint32_t QueuedBytes() { return set_up && device != 0 && clocked ? SDL_GetQueuedAudioSize(device) : 0; }

}  // namespace sbmix

void SBConfigure(bool enabled, bool clocked_output) {
  want_enabled = enabled;
  want_clocked = clocked_output;
}

// Prepares the output. Without an audio device it fails, in either mode, so
// that a run on a machine without audio is exactly a run with --no-sound.
int SBSetUp() {
  if (!want_enabled) return 0;
  if (set_up) return 1;
  clocked = want_clocked;
  bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (audio) {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = clocked ? nullptr : MixCallback;
    // No changes allowed: SDL converts to whatever the device takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audio = false;
    }
  }
  if (!audio) return 0;
  audio_subsystem = audio;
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
  if (device != 0) SDL_PauseAudioDevice(device, 0);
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
    MixVoices(queue_buffer, m);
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
  if (device != 0) {
    SDL_PauseAudioDevice(device, 1);  // waits for a running callback
    if (clocked) SDL_ClearQueuedAudio(device);
  }
  KitLock lock;
  running = false;
  stopped = true;
  ResetVoices();
}

void SBCleanUp() {
  if (!set_up) return;
  DropDeadVarmint();
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
  if (audio_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_subsystem = false;
  obtained = SDL_AudioSpec{};
  set_up = false;
  stopped = false;
}
