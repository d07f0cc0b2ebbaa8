// Inside the sound kit: the audio output device the kit plays through (SDL2
// audio; the page's Web Audio in the web build). One mono stream of signed
// 16-bit samples, fed either by a mixing callback on the device's own thread
// or by samples the kit queues.
#pragma once

#include <cstdint>
#include <string>

namespace sbdevice {

struct Obtained {
  int32_t freq = 0;
  uint16_t format = 0;
  uint8_t channels = 0;
  uint16_t samples = 0;  // frames a buffer
};

// False when the device cannot call a mixer on a thread of its own (the
// browser's audio): the kit then always mixes on the program's clock and
// queues its output.
bool CanCallMixer();
// Opens the default output at `rate` samples a second with buffers of
// `frames`, paused. With `mix` the device calls it for every buffer, with
// the device lock held; without, the kit queues its output. False when
// there is no audio device, with `why` saying what failed.
bool Open(int32_t rate, int32_t frames, void (*mix)(int16_t* out, int32_t frames), Obtained& obtained,
          std::string& why);
void Close();
bool IsOpen();
void Pause(bool paused);  // pausing waits for a running callback
// The device lock, held by the callback while it mixes.
void Lock();
void Unlock();
// Queued output: at most `cap_bytes` wait; beyond that what waits is dropped.
void Queue(const int16_t* samples, int32_t n, uint32_t cap_bytes);
void ClearQueue();
uint32_t QueuedBytes();

}  // namespace sbdevice
