// The voice table and the mixer: every started effect runs to its end, up to
// 16 at once, each at its own volume, summed and clipped.
#include <algorithm>
#include <cstring>

#include "sbkit.h"
#include "sbmix.h"

namespace sbmix {
namespace {

struct Voice {
  const int8_t* data;  // null: free
  uint32_t length;     // samples
  uint32_t pos;        // next sample to mix
  int32_t volume;      // kit scale, 16 = sample's own level
  uint32_t id;
  uint64_t order;  // start order; the smallest is the oldest
};

Voice voices[kVoices];
uint32_t last_id = 0;
uint64_t starts = 0;

constexpr int32_t kChunk = 256;  // frames summed at a time

}  // namespace

void ResetVoices() {
  for (Voice& v : voices) v = Voice{};
  sounds_in_queue.store(0);
}

uint32_t StartVoice(const int8_t* data, uint32_t length) {
  Voice* slot = nullptr;
  for (Voice& v : voices) {
    if (v.data == nullptr) {
      slot = &v;
      break;
    }
  }
  if (slot == nullptr) {
    // Full: the effect started first makes room; the count stays the same.
    slot = &voices[0];
    for (Voice& v : voices) {
      if (v.order < slot->order) slot = &v;
    }
  } else {
    sounds_in_queue.fetch_add(1);
  }
  last_id = last_id == UINT32_MAX ? 1 : last_id + 1;
  *slot = Voice{data, length, 0, kUnity, last_id, starts++};
  return last_id;
}

bool SetVoiceVolume(uint32_t id, int32_t volume) {
  if (id == 0) return false;
  for (Voice& v : voices) {
    if (v.data != nullptr && v.id == id) {
      v.volume = std::clamp(volume, int32_t{0}, kMaxVolume);
      return true;
    }
  }
  return false;
}

int32_t VoiceVolume(uint32_t id) {
  if (id == 0) return -1;
  for (const Voice& v : voices) {
    if (v.data != nullptr && v.id == id) return v.volume;
  }
  return -1;
}

int ActiveVoices() {
  int n = 0;
  for (const Voice& v : voices) n += v.data != nullptr;
  return n;
}

void MixVoices(int16_t* out, int32_t frames) {
  int32_t acc[kChunk];
  while (frames > 0) {
    const int32_t n = std::min(frames, kChunk);
    std::fill_n(acc, n, 0);
    for (Voice& v : voices) {
      if (v.data == nullptr) continue;
      const uint32_t left = v.length - v.pos;
      const int32_t m = left < static_cast<uint32_t>(n) ? static_cast<int32_t>(left) : n;
      const int8_t* src = v.data + v.pos;
      const int32_t vol = v.volume;
      for (int32_t i = 0; i < m; ++i) acc[i] += src[i] * vol;
      v.pos += static_cast<uint32_t>(m);
      if (v.pos >= v.length) {
        v.data = nullptr;
        sounds_in_queue.fetch_sub(1);
      }
    }
    // sample * volume / 16 in the high byte: * 256 / 16 = * 16.
    for (int32_t i = 0; i < n; ++i) {
      out[i] = static_cast<int16_t>(std::clamp(acc[i] * 16, int32_t{INT16_MIN}, int32_t{INT16_MAX}));
    }
    out += n;
    frames -= n;
  }
}

}  // namespace sbmix
