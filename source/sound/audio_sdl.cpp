// The sound kit's audio device on SDL2 audio.
#include <SDL.h>

#include <algorithm>

#include "audio_device.h"

namespace sbdevice {

namespace {

SDL_AudioDeviceID device = 0;
void (*mix_)(int16_t*, int32_t) = nullptr;

// Mixing a buffer at a time; SDL asks for bytes.
constexpr int32_t kMixFrames = 512;
int16_t mix_buffer[kMixFrames];

// SDL's audio thread, with the device lock held: the card's interrupt.
void Callback(void*, Uint8* stream, int len) {
  int32_t frames = len / static_cast<int>(sizeof(int16_t));
  while (frames > 0) {
    const int32_t n = std::min(frames, kMixFrames);
    mix_(mix_buffer, n);
    SDL_memcpy(stream, mix_buffer, static_cast<size_t>(n) * sizeof(int16_t));
    stream += n * sizeof(int16_t);
    frames -= n;
  }
}

}  // namespace

bool CanCallMixer() { return true; }

bool Open(int32_t rate, int32_t frames, void (*mix)(int16_t*, int32_t), Obtained& obtained, std::string& why) {
  if (device != 0) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program has its own
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  mix_ = mix;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(frames);
  want.callback = mix != nullptr ? Callback : nullptr;
  SDL_AudioSpec got{};
  // No changes allowed: SDL converts to whatever the device takes.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device == 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  obtained = Obtained{got.freq, got.format, got.channels, got.samples};
  return true;
}

void Close() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  mix_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool IsOpen() { return device != 0; }

void Pause(bool paused) {
  if (device != 0) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void Lock() {
  if (device != 0) SDL_LockAudioDevice(device);
}

void Unlock() {
  if (device != 0) SDL_UnlockAudioDevice(device);
}

void Queue(const int16_t* samples, int32_t n, uint32_t cap_bytes) {
  if (device == 0) return;
  // A device that plays slower than the program's clock: drop what waits.
  if (SDL_GetQueuedAudioSize(device) > cap_bytes) SDL_ClearQueuedAudio(device);
  SDL_QueueAudio(device, samples, static_cast<Uint32>(n) * sizeof(int16_t));
}

void ClearQueue() {
  if (device != 0) SDL_ClearQueuedAudio(device);
}

uint32_t QueuedBytes() { return device != 0 ? SDL_GetQueuedAudioSize(device) : 0; }

}  // namespace sbdevice
